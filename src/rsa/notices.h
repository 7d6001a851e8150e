// The only console texts of the RSA arithmetic: the notices for numbers that
// do not fit below the modulus. They end without a line break on purpose, so
// that the caller's next output completes the line.
#pragma once

namespace rsademo::rsa {

inline constexpr const char* kPlaintextTooLarge = "Klartext zu groß!";
inline constexpr const char* kCiphertextTooLarge = "Geheimtext zu groß!";

}  // namespace rsademo::rsa
