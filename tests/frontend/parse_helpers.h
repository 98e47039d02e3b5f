// Parsing a source text for the parser tests.
#pragma once

#include <stdexcept>
#include <string>

#include "frontend/lexer.h"
#include "frontend/parser.h"

inline Design parseSource(const std::string& source) { return Parser(Lexer(source).tokenize()).parse(); }

// The complete message of the runtime error, or a marker when there is none.
inline std::string errorOf(const std::string& source) {
    try {
        parseSource(source);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<parsed>";
}

// A source and the complete message its parse raises.
struct ErrorCase {
    std::string source;
    std::string message;
};
