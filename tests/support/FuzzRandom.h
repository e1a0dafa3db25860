#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace nolu::test
{
// The seeded choices that a mutator of stored text makes: the same sequence on every run.
class FuzzRandom
{
public:
    explicit FuzzRandom (std::uint32_t seed)
        : random (seed)
    {
    }

    std::uint32_t word() { return static_cast<std::uint32_t> (random()); }

    std::uint32_t next (std::uint32_t bound) { return word() % bound; }

    template <typename Choices>
    const auto& oneOf (const Choices& choices)
    {
        return choices[next (static_cast<std::uint32_t> (std::size (choices)))];
    }

    // Just past a randomly chosen occurrence of marker; npos when there is none.
    std::size_t somewherePast (const std::string& text, std::string_view marker)
    {
        std::vector<std::size_t> places;

        for (auto at = text.find (marker); at != std::string::npos; at = text.find (marker, at + 1))
            places.push_back (at + marker.size());

        return places.empty() ? std::string::npos : oneOf (places);
    }

private:
    std::mt19937 random;
};
}
