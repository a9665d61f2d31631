# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes OUT, a C++ source holding each file of INPUTS as a byte array named by NAMES.
string(REPLACE "|" ";" inputs "${INPUTS}")
string(REPLACE "|" ";" names "${NAMES}")
set(text "// Generated at build time from assets/; do not edit.\n#include <cstddef>\n#include <cstdint>\n\nnamespace assets {\n")
foreach(input name IN ZIP_LISTS inputs names)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "extern const std::uint8_t ${name}[${size}] = {${bytes}};\nextern const std::size_t ${name}Size = ${size};\n")
endforeach()
string(APPEND text "}  // namespace assets\n")
file(WRITE "${OUT}" "${text}")
