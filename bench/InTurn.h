#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace kestrune::bench {

// Does each piece of work once, beginning with a different one each round, so
// that no figure of a round always comes first or last (for two, the order
// swaps every round).
inline void InTurn(int round, std::initializer_list<std::function<void()>> work) {
    for (size_t i = 0; i < work.size(); ++i) work.begin()[(static_cast<size_t>(round) + i) % work.size()]();
}

}  // namespace kestrune::bench
