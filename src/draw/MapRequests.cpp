/*
 * Gives maps their default block handling: requests are recorded in a MapSteps, then replayed in
 * order.
 */
#include "draw/MapRequests.h"

#include "draw/MapSteps.h"

namespace quarlex {

std::unique_ptr<MapBlock> MapRequests::newBlock() const { return std::make_unique<MapSteps>(); }

void MapRequests::take(const MapBlock& block) { static_cast<const MapSteps&>(block).replay(*this); }

}  // namespace quarlex
