/*
 * Indexes a design's pins and NODEs by name once, so each later lookup is one hash probe instead
 * of a scan.
 */
#include "ir/declaration_index.h"

DeclarationIndex::DeclarationIndex(const Design& design) {
    pins_.reserve(design.pins.size());
    // try_emplace leaves an existing entry alone, so a repeated name keeps its first declaration,
    // as Design::findPin does.
    for (const PinDecl& pin : design.pins) pins_.try_emplace(pin.name, &pin);
    nodes_.reserve(design.nodes.size());
    for (const NodeDecl& node : design.nodes) nodes_.try_emplace(node.name, &node);
}

const PinDecl* DeclarationIndex::findPin(std::string_view name) const {
    const auto found = pins_.find(name);
    return found == pins_.end() ? nullptr : found->second;
}

const NodeDecl* DeclarationIndex::findNode(std::string_view name) const {
    const auto found = nodes_.find(name);
    return found == nodes_.end() ? nullptr : found->second;
}
