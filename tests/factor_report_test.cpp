#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/factor_report.h"

TEST(FactorReport, DurationsInWords) {
    using rsademo::cli::durationInWords;
    const double year = 365.25 * 86400;
    const std::vector<std::pair<double, std::string>> cases = {
        {0.2, "unter einer Sekunde"},     {40, "etwa 40 Sekunden"},     {150, "etwa 3 Minuten"},
        {3 * 3600.0, "etwa 3 Stunden"},   {5 * 86400.0, "etwa 5 Tage"}, {2500 * year, "etwa 2500 Jahre"},
        {1.6e15 * year, "etwa 1,6·10¹⁵ Jahre"}, {9.97e20 * year, "etwa 1,0·10²¹ Jahre"},
    };
    for (const auto& [seconds, words] : cases) EXPECT_EQ(durationInWords(seconds), words) << seconds;
    EXPECT_EQ(rsademo::cli::secondsText(0.0004), "0,4 ms");
    EXPECT_EQ(rsademo::cli::secondsText(2.894), "2,89 s");
    EXPECT_EQ(rsademo::cli::secondsText(86.04), "86,0 s");
    // A block for each factor of ten above 0.1 ms, never an empty bar.
    EXPECT_EQ(rsademo::cli::timeBar(1e-3), "█");
    EXPECT_EQ(rsademo::cli::timeBar(10), "█████");
    EXPECT_EQ(rsademo::cli::timeBar(0), "▏");
}
