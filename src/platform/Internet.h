#pragma once

namespace Internet {
// The operating system's connected-to-the-internet state. A platform that
// cannot tell counts as connected, so nothing is refused on a guess.
bool conectado();
} // namespace Internet
