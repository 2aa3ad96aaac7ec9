# Sample year data next to the built program: the current year and the next one, each
# without a version letter and as version A. Included by the root CMakeLists, it defines
# the target; run with -P by that target, it writes the files, so that the year is the
# one of the day of the build.

if(CMAKE_SCRIPT_MODE_FILE)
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
  return()
endif()

if(TARGET make_year_data)
  add_custom_target(sample_data ALL
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:make_year_data> -DOUTPUT=${CMAKE_BINARY_DIR}
            -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Writing the sample year data"
    VERBATIM)
  add_dependencies(sample_data make_year_data)
endif()
