# Writes a C++ source holding the bytes of a compiled Java class, so that the library can
# define the class in any JVM it runs in without a class path entry of its own.
# -DINPUT=<.class file> -DOUTPUT=<.cpp file> -DSYMBOL=<array name>
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "#include <cstddef>\n\nnamespace engine::interop {\n\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
  "const unsigned char ${SYMBOL}[] = {${bytes}};\n"
  "const std::size_t ${SYMBOL}Size = ${size};\n\n}  // namespace engine::interop\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
