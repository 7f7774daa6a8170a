# cmake -DIN=file -DOUT=header -DNAME=symbol -P TextToHeader.cmake
# Writes the bytes of IN as a NUL-terminated char array named NAME.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}" "// Generated from ${IN}.\nstatic const char ${NAME}[] = {${bytes}0x00};\n")
