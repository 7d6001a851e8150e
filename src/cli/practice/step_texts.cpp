#include "cli/practice/step_texts.h"

#include "cli/practice/practice_texts.h"

namespace rsademo::cli::practice {

namespace {

using rsademo::practice::Exercise;
using rsademo::practice::Step;
using rsademo::practice::StepKind;

std::string number(const mpz_class& value) { return value.get_str(); }

// A negative operand in brackets, so that "1 − 183 · (-2)" reads as meant.
std::string operand(const mpz_class& value) { return value < 0 ? "(" + number(value) + ")" : number(value); }

std::string hex(const mpz_class& value) { return value.get_str(16); }

const mpz_class& at(const Step& step, std::size_t k) { return step.operands.at(k); }

std::string symbolOf(const Step& step) {
    switch (step.kind) {
        case StepKind::modulus: return "n";
        case StepKind::phi: return "φ(n)";
        case StepKind::inverseD:
        case StepKind::inverseFromX: return "d";
        case StepKind::inverseU: return "u";
        case StepKind::quotient: return kQuotient;
        case StepKind::remainder: return kRemainder;
        case StepKind::coefficientX: return "x";
        case StepKind::coefficientY: return "y";
        case StepKind::square: return kSquared;
        case StepKind::multiply: return kTimesM;
        case StepKind::crtM1: return "m₁";
        case StepKind::crtM2: return "m₂";
        case StepKind::crtH: return "h";
        case StepKind::crtM: return "m";
        case StepKind::modulusBits: return kModulusBits;
        case StepKind::sessionKeyLength: return kLength;
        case StepKind::sessionKeyBlock: return kBlock;
    }
    return "";
}

std::string powerOfTwo(unsigned long exponent) {
    mpz_class value;
    mpz_ui_pow_ui(value.get_mpz_t(), 2, exponent);
    return "2^" + std::to_string(exponent) + " = " + number(value);
}

// The formula and its numbers, without the result.
std::string formulaOf(const Step& step) {
    const std::string with = " = ";
    switch (step.kind) {
        case StepKind::modulus: return kFormulaModulus + with + number(at(step, 0)) + " · " + number(at(step, 1));
        case StepKind::phi: return kFormulaPhi + with + number(at(step, 0)) + " · " + number(at(step, 1));
        case StepKind::inverseD: return kFormulaD + with + number(at(step, 0)) + "⁻¹ mod " + number(at(step, 1));
        case StepKind::inverseU: return kFormulaU + with + number(at(step, 0)) + "⁻¹ mod " + number(at(step, 1));
        case StepKind::quotient: return kFormulaQuotient + with + number(at(step, 0)) + " div " + number(at(step, 1));
        case StepKind::remainder:
        case StepKind::coefficientX:
        case StepKind::coefficientY: {
            const std::string& name = step.kind == StepKind::remainder      ? kFormulaRemainder
                                      : step.kind == StepKind::coefficientX ? kFormulaX
                                                                            : kFormulaY;
            return name + with + operand(at(step, 0)) + " − " + operand(at(step, 1)) + " · " + operand(at(step, 2));
        }
        case StepKind::inverseFromX: return kFormulaDFromX + with + number(at(step, 0)) + " mod " + number(at(step, 1));
        case StepKind::square: return kFormulaSquare + with + number(at(step, 0)) + "² mod " + number(at(step, 1));
        case StepKind::multiply:
            return kFormulaMultiply + with + number(at(step, 0)) + " · " + number(at(step, 1)) + " mod " +
                   number(at(step, 2));
        case StepKind::crtM1:
        case StepKind::crtM2:
            return (step.kind == StepKind::crtM1 ? kFormulaM1 : kFormulaM2) + with + number(at(step, 0)) + "^" +
                   number(at(step, 1)) + " mod " + number(at(step, 2));
        case StepKind::crtH:
            return kFormulaH + with + number(at(step, 0)) + " · (" + number(at(step, 1)) + " − " + number(at(step, 2)) +
                   ") mod " + number(at(step, 3)) + with + number(at(step, 0)) + " · " + number(at(step, 4)) + " mod " +
                   number(at(step, 3));
        case StepKind::crtM:
            return kFormulaM + with + number(at(step, 0)) + " + " + number(at(step, 1)) + " · " + number(at(step, 2));
        case StepKind::modulusBits: {
            const unsigned long bits = step.expected.get_ui();
            return kFormulaBits + kPromptEnd + powerOfTwo(bits - 1) + " ≤ " + number(at(step, 0)) + " < " +
                   powerOfTwo(bits);
        }
        case StepKind::sessionKeyLength:
            return kFormulaLength + with + "min(" + number(at(step, 0)) + " − 24, 2048) / 8";
        case StepKind::sessionKeyBlock: {
            // The key bytes are the block below the marker.
            mpz_class keyPart;
            mpz_fdiv_r_2exp(keyPart.get_mpz_t(), step.expected.get_mpz_t(), 8 * at(step, 1).get_ui());
            return kFormulaBlock + with + hex(at(step, 0)) + " · 256^" + number(at(step, 1)) + " + " + hex(keyPart) +
                   kHex;
        }
    }
    return "";
}

// The modulus of a step whose result is a remainder by it, or null.
const mpz_class* modulusOf(const Step& step) {
    switch (step.kind) {
        case StepKind::square: return &at(step, 1);
        case StepKind::multiply:
        case StepKind::crtM1:
        case StepKind::crtM2: return &at(step, 2);
        case StepKind::crtH: return &at(step, 3);
        default: return nullptr;
    }
}

}  // namespace

bool continuesRow(const Step& step) {
    return step.kind == StepKind::remainder || step.kind == StepKind::coefficientX ||
           step.kind == StepKind::coefficientY || step.kind == StepKind::multiply;
}

std::string valueText(const Step& step, const mpz_class& value) {
    if (step.kind != StepKind::sessionKeyBlock) return number(value);
    return value < 0 ? "-0x" + hex(-value) : "0x" + hex(value);
}

std::string rowLabel(const Exercise& exercise, const Step& step) {
    std::string row;
    if (exercise.topic == rsademo::practice::Topic::euclid && step.row != 0)
        row = kRow + std::to_string(step.row) + ", ";
    if (exercise.topic == rsademo::practice::Topic::power) {
        const bool set = mpz_tstbit(exercise.e.get_mpz_t(), step.row) != 0;
        row = kPlace + std::to_string(step.row) + kBitOpen + (set ? "1" : "0") + kBitClose + ", ";
    }
    return row;
}

std::string promptOf(const Exercise& exercise, const Step& step) {
    return rowLabel(exercise, step) + symbolOf(step) + " = ";
}

std::string workedOut(const Step& step) {
    std::string text = formulaOf(step);
    switch (step.kind) {
        case StepKind::inverseD:
            return text + " = " + number(step.expected) + kAlso + number(at(step, 0)) + " · " + number(step.expected) +
                   " mod " + number(at(step, 1)) + " = 1";
        case StepKind::inverseU:
            return text + " = " + number(step.expected) + kAlso + number(step.expected) + " · " + number(at(step, 0)) +
                   " mod " + number(at(step, 1)) + " = 1";
        case StepKind::inverseFromX:
            // x mod phi is never negative: a negative remainder gets phi added.
            if (at(step, 2) < 0)
                return text + " = " + number(at(step, 2)) + " + " + number(at(step, 1)) + " = " +
                       number(step.expected) + kPlusPhi;
            return text + " = " + number(step.expected);
        case StepKind::modulusBits: return text + kAlso + number(step.expected);
        case StepKind::sessionKeyBlock:
            return text + " = " + valueText(step, step.expected) + " = " + number(step.expected);
        default: return text + " = " + number(step.expected);
    }
}

std::string wrongAnswer(const Step& step, const Step* before, const mpz_class& typed) {
    std::string text = "  ";
    if (before) text += symbolOf(*before) + " = " + valueText(*before, before->expected) + kIsRight;
    text += symbolOf(step) + " = " + valueText(step, typed) + kShouldBe + valueText(step, step.expected) + kBe +
            formulaOf(step);
    // A remainder typed before its reduction is the most common slip.
    if (const mpz_class* modulus = modulusOf(step)) {
        mpz_class reduced;
        mpz_mod(reduced.get_mpz_t(), typed.get_mpz_t(), modulus->get_mpz_t());
        if (typed >= *modulus && reduced == step.expected)
            text += kNotReducedBefore + number(*modulus) + kNotReducedAfter;
    }
    // An inverse is best checked with the number typed: its product must be 1.
    if (step.kind == StepKind::inverseD || step.kind == StepKind::inverseU) {
        mpz_class check = at(step, 0) * typed;
        mpz_mod(check.get_mpz_t(), check.get_mpz_t(), at(step, 1).get_mpz_t());
        if (check == 1)
            text += kCheckNotReduced + number(at(step, 1));
        else
            text += kCheckTimes + number(at(step, 0)) + " · " + number(typed) + " mod " + number(at(step, 1)) + " = " +
                    number(check) + kCheckNotOne;
    }
    return text;
}

}  // namespace rsademo::cli::practice
