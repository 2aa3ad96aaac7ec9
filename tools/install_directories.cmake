# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Run by `cmake --install` before anything is installed: adds the directories that the
# install is about to make (those of DESTINATIONS and their parents that are not there
# yet) to RECORD, for the uninstall to remove again when they are empty. Set by the
# install code: DESTINATIONS (relative to the prefix, or absolute) and RECORD, whose name
# takes the component as the install manifest does.

if(CMAKE_INSTALL_COMPONENT)
  string(REPLACE ".txt" "_${CMAKE_INSTALL_COMPONENT}.txt" RECORD "${RECORD}")
endif()
set(made)
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" made)
endif()
foreach(destination ${DESTINATIONS})
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  set(directory "$ENV{DESTDIR}${destination}")
  while(NOT EXISTS "${directory}" AND NOT directory STREQUAL "/" AND NOT directory STREQUAL "")
    list(APPEND made "${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${RECORD}" "${lines}\n")
