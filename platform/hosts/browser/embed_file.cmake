# Writes a C++ source that holds a file's bytes:
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DNAME=kName -P embed_file.cmake
# defines `extern const unsigned char NAME[]` and `extern const unsigned
# NAME_size` (NAME with "Size" after it: kNameSize).
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new
     "// Made from ${INPUT} when building.\n"
     "extern const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
     "extern const unsigned ${NAME}Size = ${size};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
