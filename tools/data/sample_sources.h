// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The sources of the program's sample year, tools/sample/ukazka.txt and ukazka_a.txt,
// built into the tool (the file that defines them is written at build time by
// tools/embed_sample_sources.cmake).

#include <cstdint>
#include <string_view>

namespace tools::data {

// The UTF-8 source of the sample texts of the version (0 = no letter, 1 = A); empty for
// the versions the sample does not have.
std::string_view sampleSource(std::uint8_t version);
// The source's file name, for messages.
std::string_view sampleSourceName(std::uint8_t version);

}  // namespace tools::data
