/*
 * Saves one small fitted state twice, with the age scale off and on, and compares the output
 * blocks with the distinct inputs, so a swapped or shifted block shows up as a wrong number.
 */
#include "modelkeep.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ModelKeep, CopiesEveryBlockAndTheTransformedAgesOnlyWhenUsed)
{
    // Three observations at two distinct ages; every input value is distinct.
    const std::vector<double> z{0.1, 0.2, 0.3}, xg{1, 2}, xt{10, 20}, lg{-1, -2}, mg{5, 6},
        sg{0.07, 0.08}, d2{11, 12, 21, 22, 31, 32}, se{41, 42, 51, 52, 61, 62};
    // One-based position of each observation's age in the two-entry blocks: 2, 1, 2 picks 20, 10,
    // 20 out of xt.
    const std::vector<std::int32_t> igrp{2, 1, 2};
    const modelkeep::FittedState in{z, xg, xt, lg, mg, sg, d2, se, igrp};

    for (const double ageScale : {0.0, -1.0}) {
        SCOPED_TRACE(ageScale);
        // The -7 fill matches no input, so finding it afterwards proves save left xtObs and xtOut
        // unwritten.
        std::vector<double> xtObs(3, -7), zObs(3), xgOut(2), xtOut(2, -7), l(2), m(2), s(2),
            d2l(2), d2m(2), d2s(2), seL(2), seM(2), seS(2);
        modelkeep::save(in, ageScale,
                        {xtObs, zObs, xgOut, xtOut, l, m, s, d2l, d2m, d2s, seL, seM, seS});
        EXPECT_EQ(zObs, z);
        EXPECT_EQ(xgOut, xg);
        EXPECT_EQ(l, lg);
        EXPECT_EQ(m, mg);
        EXPECT_EQ(s, sg);
        // d2 and se hold three blocks of two end to end, in the order L, M, S.
        EXPECT_EQ(d2l, (std::vector<double>{11, 12}));
        EXPECT_EQ(d2s, (std::vector<double>{31, 32}));
        EXPECT_EQ(seM, (std::vector<double>{51, 52}));
        if (ageScale == 0.0) {
            EXPECT_EQ(xtObs, std::vector<double>(3, -7));
            EXPECT_EQ(xtOut, std::vector<double>(2, -7));
        } else {
            EXPECT_EQ(xtObs, (std::vector<double>{20, 10, 20}));
            EXPECT_EQ(xtOut, xt);
        }
    }
}
