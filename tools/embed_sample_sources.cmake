# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Writes the C++ file that holds the sources of the sample year as byte arrays, for
# tools/data/sample_sources.h. Run as:
#   cmake -DOUTPUT=<file.cpp> -DWITHOUT_LETTER=<ukazka.txt> -DVERSION_A=<ukazka_a.txt> -P embed_sample_sources.cmake

function(byte_array variable file)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Twenty bytes a line.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n    " bytes "${bytes}")
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

byte_array(without_letter "${WITHOUT_LETTER}")
byte_array(version_a "${VERSION_A}")
get_filename_component(without_letter_name "${WITHOUT_LETTER}" NAME)
get_filename_component(version_a_name "${VERSION_A}" NAME)

file(WRITE "${OUTPUT}.new" "// Written by tools/embed_sample_sources.cmake from tools/sample/: do not edit.

#include \"tools/data/sample_sources.h\"

namespace tools::data {

namespace {

constexpr unsigned char withoutLetter[] = {
    ${without_letter}};
constexpr unsigned char versionA[] = {
    ${version_a}};

std::string_view bytesOf(const unsigned char* bytes, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

std::string_view sampleSource(std::uint8_t version) {
    if (version == 0) return bytesOf(withoutLetter, sizeof withoutLetter);
    if (version == 1) return bytesOf(versionA, sizeof versionA);
    return {};
}

std::string_view sampleSourceName(std::uint8_t version) {
    return version == 0 ? \"${without_letter_name}\" : \"${version_a_name}\";
}

}  // namespace tools::data
")
# Replaced only when it changed, so that nothing is compiled again for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
