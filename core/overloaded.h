// One lambda an alternative, for std::visit over a variant.
#pragma once

namespace kodavci {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace kodavci
