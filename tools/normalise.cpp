// sv_normalise: reads a text on standard input and writes what intelligent preprocessing makes of
// it on standard output, one line per paragraph (CR LF line ends as the engine receives them).
// Exit status 1 when preprocessing ran out of memory.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/preproc/preprocess_text.h"

int main() {
    std::ios::sync_with_stdio(false);
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::string output;
    const int16_t result = PreprocessText(input.c_str(), output);
    std::cout.write(output.data(), std::streamsize(output.size()));
    std::cout.flush();
    return result == 0 ? 0 : 1;
}
