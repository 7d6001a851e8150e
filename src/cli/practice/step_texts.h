// How a step of an exercise reads: its prompt, its formula with the numbers,
// worked out, and what a wrong answer is told.
#pragma once

#include <string>

#include <gmpxx.h>

#include "practice/exercise.h"

namespace rsademo::cli::practice {

// Whether the step follows another of the same row (the Euclid's remainder,
// x and y after its quotient, a multiplication after its squaring), so that
// a wrong answer can say the one before it was right.
bool continuesRow(const rsademo::practice::Step& step);

// "Zeile 3, " or "Stelle 2 (Bit 0), " for a step of a table, else empty.
std::string rowLabel(const rsademo::practice::Exercise& exercise, const rsademo::practice::Step& step);

// "Zeile 3, x = ", "n = ".
std::string promptOf(const rsademo::practice::Exercise& exercise, const rsademo::practice::Step& step);

// The step computed: "x = x₋₂ − Quotient · x₋₁ = 0 − 183 · 1 = -183".
std::string workedOut(const rsademo::practice::Step& step);

// "Rest = 9 ist richtig, aber x = 183 sollte -183 sein: x = x₋₂ − Quotient
// · x₋₁ = 0 − 183 · 1"; `before` is the step of the same row before it, or
// null.
std::string wrongAnswer(const rsademo::practice::Step& step, const rsademo::practice::Step* before,
                        const mpz_class& typed);

// A value as the step shows it: the block in hexadecimal, as 0x… so that it
// can be typed back, everything else in decimal.
std::string valueText(const rsademo::practice::Step& step, const mpz_class& value);

}  // namespace rsademo::cli::practice
