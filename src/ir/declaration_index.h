// The PIN and NODE declarations of a design by name, so that designs with
// tens of thousands of declarations are not searched from the start for
// every name. Answers as Design::findPin and Design::findNode do.
#pragma once

#include <string>
#include <string_view>

#include "ir/design.h"
#include "ir/hash_key.h"

class DeclarationIndex {
public:
    // The design must outlive the index and keep its declarations unchanged.
    explicit DeclarationIndex(const Design& design);

    // The first declaration with exactly this name, or null.
    const PinDecl* findPin(std::string_view name) const;
    const NodeDecl* findNode(std::string_view name) const;

private:
    NameMap<std::string_view, const PinDecl*> pins_;
    NameMap<std::string_view, const NodeDecl*> nodes_;
};
