# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# The translatable messages of the sources, taken out by xgettext into the template
# tavra.pot. Run as:
#   cmake -DMODE=update|check -DSOURCE_DIR=<root> -DSOURCES=<file listing the sources>
#         -DTEMPLATE=<tavra.pot> -DLANGUAGES=<cs;...> -DVERSION=<x.y> -P tools/messages.cmake
# update: writes the template and merges it into po/LANGUAGE.po, where the new messages
#         then wait for their translation (msgstr "") and changed ones are marked fuzzy.
# check:  fails when a language lacks the translation of a message, or has it fuzzy.

find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)

execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8
          --keyword --keyword=translated --keyword=translatable --keyword=translatedCount:1,2
          --add-comments=Translators: --add-location=file --package-name=Tavra --package-version=${VERSION}
          --copyright-holder=The\ Tavra\ developers --msgid-bugs-address=
          --files-from=${SOURCES} --output=${TEMPLATE}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
# Without the time of its making, an update changes a catalogue only where a message did.
file(READ ${TEMPLATE} template)
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" template "${template}")
file(WRITE ${TEMPLATE} "${template}")

set(failures 0)
foreach(language ${LANGUAGES})
  set(catalogue ${SOURCE_DIR}/po/${language}.po)
  if(MODE STREQUAL "update")
    execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --add-location=file ${catalogue} ${TEMPLATE}
                    RESULT_VARIABLE result)
  else()
    execute_process(COMMAND ${MSGCMP} ${catalogue} ${TEMPLATE} RESULT_VARIABLE result)
  endif()
  if(NOT result EQUAL 0)
    message(SEND_ERROR "po/${language}.po: ${MODE} failed (see above)")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "Translate the messages in po/ (cmake --build build --target update-messages brings new ones in)")
endif()
