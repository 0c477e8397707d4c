# The PC key table (keys/pc_keys.def) for what cannot include it: the page's
# JavaScript and the key fuzzer's dictionary. Included by the builds that need them.
#
# rifra_key_table_js(OUT)    writes the page's table, as keymap.js reads it, to OUT
# rifra_key_dictionary(OUT)  writes a libFuzzer dictionary of the arrow keys' presses

set(RIFRA_KEY_DEF ${RIFRA_ROOT}/keys/pc_keys.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RIFRA_KEY_DEF})

# Writes `text` to `path` only when it differs, so that what depends on it is not
# rebuilt at every configuration.
function(rifra_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  configure_file(${path}.new ${path} COPYONLY)
  file(REMOVE ${path}.new)
endfunction()

function(rifra_key_table_js out)
  file(STRINGS ${RIFRA_KEY_DEF} lines REGEX "^PC_")
  set(js "// keytable.js: the PC key codes, written from keys/pc_keys.def by the build.\n")
  string(APPEND js "var RIFRA_CHAR_KEYS = {};  // browser key name: character code\n")
  string(APPEND js "var RIFRA_SCAN_KEYS = {};  // browser key name: [scan code, with Ctrl (0: none)]\n")
  foreach(line ${lines})
    if(line MATCHES "^PC_CHAR_KEY\\(([A-Za-z]+), \"([A-Za-z]+)\", ([0-9]+)\\)$")
      string(APPEND js "RIFRA_CHAR_KEYS[\"${CMAKE_MATCH_2}\"] = ${CMAKE_MATCH_3};\n")
    elseif(line MATCHES "^PC_SCAN_KEY\\(([A-Za-z]+), \"([A-Za-z]+)\", ([0-9]+), ([0-9]+)\\)$")
      string(APPEND js "RIFRA_SCAN_KEYS[\"${CMAKE_MATCH_2}\"] = [${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}];\n")
    elseif(line MATCHES "^PC_FUNCTION_KEYS\\(([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)\\)$")
      string(APPEND js "var RIFRA_FUNCTION_KEYS = { count: ${CMAKE_MATCH_1}, plain: ${CMAKE_MATCH_2}, "
                       "shift: ${CMAKE_MATCH_3}, ctrl: ${CMAKE_MATCH_4}, alt: ${CMAKE_MATCH_5} };\n")
    elseif(line MATCHES "^PC_LETTER_SCANS\\(([0-9, ]+)\\)$")
      string(APPEND js "var RIFRA_LETTER_SCANS = [${CMAKE_MATCH_1}];  // a .. z\n")
    else()
      message(FATAL_ERROR "keys/pc_keys.def: cannot read \"${line}\"")
    endif()
  endforeach()
  rifra_write_if_changed(${out} "${js}")
endfunction()

# Each arrow key's press (0, then its scan code; its lower-case letter too, which the
# program upper-cases onto it), ten presses of it, and the letter commands.
function(rifra_key_dictionary out)
  file(STRINGS ${RIFRA_KEY_DEF} lines REGEX "^PC_SCAN_KEY\\((Up|Down|Left|Right),")
  set(dict "# The program's commands as libFuzzer dictionary entries, each a whole key press;\n")
  string(APPEND dict "# written from keys/pc_keys.def by the build.\n")
  foreach(line ${lines})
    string(REGEX REPLACE "^PC_SCAN_KEY\\(([A-Za-z]+), \"[A-Za-z]+\", ([0-9]+), [0-9]+\\)$" "\\1;\\2" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 scan)
    math(EXPR lower "${scan} | 32" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR scan "${scan}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${scan} 2 -1 scan)
    string(SUBSTRING ${lower} 2 -1 lower)
    string(TOLOWER ${name} name)
    string(APPEND dict "${name}=\"\\x00\\x${scan}\"\n${name}_lower=\"\\x00\\x${lower}\"\n")
    string(REPEAT "\\x00\\x${scan}" 10 ten)
    string(APPEND dict "ten_${name}=\"${ten}\"\n")
  endforeach()
  string(APPEND dict "normal=\"N\"\nnormal_lower=\"n\"\nprojections=\"P\"\nprojections_lower=\"p\"\n")
  rifra_write_if_changed(${out} "${dict}")
endfunction()
