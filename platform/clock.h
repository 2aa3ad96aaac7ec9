// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Local date and time of the system clock, and sleeping waits.

#include <cstdint>

namespace platform {

struct LocalDateTime {
    std::uint16_t year = 1999;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
    // Sleeps on the monotonic clock; paints the screen first.
    virtual void sleepMs(std::uint32_t milliseconds) = 0;
};

}  // namespace platform
