# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Sample year data in the directory of their own next to the built program, which the
# program searches after every other: the current year and the next one, each without a
# version letter and as version A, written by tavra-data's sample command from the UTF-8
# sources in tools/sample/ that it has built in. Run with -P by the sample_data target, so
# that the year is the one of the day of the build. A file that is already there is kept,
# so that nothing a user put there is ever replaced.

string(TIMESTAMP this_year "%Y")
math(EXPR next_year "${this_year} + 1")
foreach(year ${this_year} ${next_year})
  foreach(letter NONE A)
    if(letter STREQUAL "NONE")
      set(letter "")
      set(version 0)
    else()
      set(version ${letter})
    endif()
    math(EXPR short_year "${year} % 100")
    if(short_year LESS 10)
      set(short_year "0${short_year}")
    endif()
    if(EXISTS "${OUTPUT}/TAVRA${short_year}${letter}.TVD")
      continue()
    endif()
    execute_process(COMMAND "${TOOL}" sample --year ${year} --version ${version} -o "${OUTPUT}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "tavra-data sample --year ${year} --version ${version} failed:\n${report}${errors}")
    endif()
  endforeach()
endforeach()
