# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Removes what `cmake --install` wrote: every file of its manifest, then the directories
# it made (recorded by install_directories.cmake) that are empty now, the deepest first.
# A directory that was there before, or holds anything else, stays. Run as:
#   cmake -DMANIFEST=<install_manifest.txt> -DDIRECTORIES=<install_directories.txt> -P uninstall.cmake

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build directory")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file ${files})
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()

set(kept)
if(EXISTS "${DIRECTORIES}")
  file(STRINGS "${DIRECTORIES}" directories)
  # Deepest first: a longer path never holds a shorter one.
  list(SORT directories COMPARE STRING ORDER DESCENDING)
  foreach(directory ${directories})
    if(NOT IS_DIRECTORY "${directory}")
      continue()
    endif()
    execute_process(COMMAND rmdir "${directory}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
      message(STATUS "Removing ${directory}/")
    else()
      message(STATUS "Keeping ${directory}/, which holds more than the install wrote")
      list(APPEND kept "${directory}")
    endif()
  endforeach()
  list(JOIN kept "\n" lines)
  file(WRITE "${DIRECTORIES}" "${lines}\n")
endif()
file(REMOVE "${MANIFEST}")
