# Sample year data next to the built program: the current year and the next one, each
# without a version letter and as version A. Run with -P by the sample_data target, so
# that the year is the one of the day of the build.

string(TIMESTAMP this_year "%Y")
math(EXPR next_year "${this_year} + 1")
foreach(year ${this_year} ${next_year})
  foreach(letter NONE A)
    if(letter STREQUAL "NONE")
      set(letter "")
    endif()
    execute_process(COMMAND "${TOOL}" ${year} "${OUTPUT}" ${letter} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "make_year_data ${year} ${letter} failed: ${result}")
    endif()
  endforeach()
endforeach()
