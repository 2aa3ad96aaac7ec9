# Sample year data next to the built program: the current year and the next one, each
# without a version letter and as version A, built by tavra-data from the UTF-8 sources
# in tools/sample/. Run with -P by the sample_data target, so that the year is the one
# of the day of the build.

string(TIMESTAMP this_year "%Y")
math(EXPR next_year "${this_year} + 1")
foreach(year ${this_year} ${next_year})
  foreach(version 0 A)
    if(version STREQUAL "0")
      set(source "${SOURCES}/ukazka.txt")
    else()
      set(source "${SOURCES}/ukazka_a.txt")
    endif()
    execute_process(COMMAND "${TOOL}" build "${source}" -o "${OUTPUT}" --year ${year} --version ${version}
                    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "tavra-data build ${source} --year ${year} --version ${version} failed:\n${report}${errors}")
    endif()
  endforeach()
endforeach()
