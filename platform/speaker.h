// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The PC speaker.

#include <cstdint>

namespace platform {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void toneOn(std::uint16_t frequency) = 0;
    virtual void toneOff() = 0;
};

}  // namespace platform
