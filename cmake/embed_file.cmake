# Writes a C++ source that holds a file's bytes: cmake -DINPUT=… -DOUTPUT=… -DSYMBOL=… -P embed_file.cmake
# The source defines `std::string_view lumaplan::<SYMBOL>()` returning exactly those bytes.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${INPUT}; do not edit.\n"
     "#include <string_view>\n\n"
     "namespace lumaplan {\n\n"
     "namespace {\nconstexpr char kBytes[${size} + 1] = {\n    ${bytes}'\\0'};\n}  // namespace\n\n"
     "std::string_view ${SYMBOL}() {\n    return {kBytes, ${size}};\n}\n\n"
     "}  // namespace lumaplan\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
