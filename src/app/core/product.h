#pragma once

// The product's names and version, shared by every subsystem.
namespace Product {
inline constexpr const char *Name = "Vellumo";
inline constexpr const char *Company = "Zentaro";
inline constexpr const char *Version = "0.1.0";
} // namespace Product
