/*
 * Tests the rating worked out from eight win and loss counters, the colour of a rating, and the
 * addition of an ExtendedValue step to a double. A row holds its counters as a plain array,
 * record() turns them into a TStatistics, and that goes to computeRating() for the limited whole
 * number or to ratingSum() for the double before rounding and limits. Doubles are compared as text
 * from exact(), so a single differing bit fails a row. Expected values are written out in the rows
 * or come from the reference in the test namespace and from native long double.
 */
#include "core/extended_add.h"
#include "core/rating.h"

#include "rating_reference.h"

#include <QTest>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

using namespace kodavci;

namespace {

using Counters = std::array<std::int32_t, 8>;

// Index i of the array goes to counter(i): 0 to 3 are the wins and 4 to 7 the losses, both in the
// order averell, william, jack, joe.
TStatistics record(const Counters &c)
{
    TStatistics s;
    for (int i = 0; i < 8; ++i)
        s.counter(i) = c[i];
    return s;
}

// Serves as row name for the step-by-step comparison: all eight values in order, so a failing row
// can be typed back in as a Counters initialiser.
QString describe(const Counters &c)
{
    QStringList parts;
    for (auto v : c)
        parts << QString::number(v);
    return parts.join(u' ');
}

// Doubles compared bit for bit (QCOMPARE on doubles is fuzzy), shown in hexadecimal.
QByteArray exact(double d)
{
    // The longest finite result, such as -0x1.fffffffffffffp-1022, has 24 characters and fits with
    // its terminator. The text also tells -0.0 from 0.0, which == does not.
    char text[40];
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

} // namespace

// Lets addColumn and QFETCH carry a Counters in a QVariant. The macro specialises a Qt template
// and so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Counters)

class TestRating : public QObject {
    Q_OBJECT
private slots:
    void computeRating_data();
    void computeRating();
    void largestCounters_data();
    void largestCounters();
    void bandColour_data();
    void bandColour();
    void sameAsStepByStep_data();
    void sameAsStepByStep();
    void extendedConstants();
    void extendedAddRoundsTwice_data();
    void extendedAddRoundsTwice();
    void extendedAddMatchesLongDouble();
};

void TestRating::computeRating_data()
{
    QTest::addColumn<Counters>("counters"); // wins averell william jack joe, losses the same
    QTest::addColumn<int>("rating");
    QTest::addColumn<uint>("colour");

    QTest::newRow("nothing played") << Counters{} << 1000 << 0x9191FFu;
    QTest::newRow("10 wins against joe") << Counters{0, 0, 0, 10, 0, 0, 0, 0} << 1320 << 0x9191FFu;
    // A win adds 32 below 1400 and 21 above it: 1000 + 13 * 32 = 1416 is the first sum past 1400,
    // and 1416 + 7 * 21 = 1563.
    QTest::newRow("20 wins against joe: 13 in tier 1, 7 in tier 2")
        << Counters{0, 0, 0, 20, 0, 0, 0, 0} << 1563 << 0x50009Fu;
    QTest::newRow("5 averell, 3 william, 2 joe losses") << Counters{5, 3, 0, 0, 0, 0, 0, 2} << 1064 << 0x9191FFu;
    QTest::newRow("100 losses against averell: -400 limited to 0")
        << Counters{0, 0, 0, 0, 100, 0, 0, 0} << 0 << 0xFFFFFFu;
    // The same wins without losses give 2471 in the next row, so the 50 losses take off 175 in
    // all: 25 of them at 7 each.
    QTest::newRow("100 wins, 50 losses against joe: 25 losses charged")
        << Counters{0, 0, 0, 100, 0, 0, 0, 50} << 2296 << 0xFFFF00u;
    QTest::newRow("100 wins against joe") << Counters{0, 0, 0, 100, 0, 0, 0, 0} << 2471 << 0xFF0000u;
    QTest::newRow("50 of everything") << Counters{50, 50, 50, 50, 50, 50, 50, 50} << 2277 << 0xFFFF00u;
    // 465 wins reach 1800 and each further one adds 0.1, so on paper 1000 wins make 1800 + 53.5 =
    // 1853.5, which would round up. The rounding errors of the single additions leave the sum a
    // little lower, hence 1853. Adding 535 * 0.1 in one go could miss this.
    QTest::newRow("1000 wins against averell: just below 1853.5")
        << Counters{1000, 0, 0, 0, 0, 0, 0, 0} << 1853 << 0xFFFF00u;
    QTest::newRow("1005 wins against averell") << Counters{1005, 0, 0, 0, 0, 0, 0, 0} << 1854 << 0xFFFF00u;
    QTest::newRow("all at 999999")
        << Counters{999999, 999999, 999999, 999999, 999999, 999999, 999999, 999999} << 2247 << 0xFFFF00u;
    QTest::newRow("negative counters take no steps") << Counters{-1, -5, kMin, -1, -9, kMin, -1, -1} << 1000
                                                     << 0x9191FFu;

    // Tier 4 never stops its win steps: large win counters are limited to 999999.
    QTest::newRow("largest wins against joe") << Counters{0, 0, 0, kMax, 0, 0, 0, 0} << 999999 << 0xFF0000u;
    QTest::newRow("largest wins everywhere") << Counters{kMax, kMax, kMax, kMax, 0, 0, 0, 0} << 999999
                                             << 0xFF0000u;
    QTest::newRow("largest wins against averell") << Counters{kMax, 0, 0, 0, 0, 0, 0, 0} << 999999 << 0xFF0000u;
    QTest::newRow("largest losses everywhere") << Counters{0, 0, 0, 0, kMax, kMax, kMax, kMax} << 0 << 0xFFFFFFu;
    QTest::newRow("largest wins against averell and losses against jack")
        << Counters{kMax, 0, 0, 0, 0, 0, kMax, 0} << 2293 << 0xFFFF00u;
    QTest::newRow("largest of everything") << Counters{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax} << 2268
                                           << 0xFFFF00u;
}

// Sums for the largest counters, taken from the step-by-step loop (a minute or more each).
void TestRating::largestCounters_data()
{
    QTest::addColumn<Counters>("counters");
    QTest::addColumn<double>("sum");
    // Whole steps stay exact: 100 wins make 2471 and each later one adds 7, so the sum is 2471 + 7
    // * (2147483647 - 100) = 15032387300. computeRating() would show only its limit, 999999.
    QTest::newRow("joe wins") << Counters{0, 0, 0, kMax, 0, 0, 0, 0} << 0x1.c0000372p+33;
    QTest::newRow("jack wins") << Counters{0, 0, kMax, 0, 0, 0, 0, 0} << 0x1.800007cbp+32;
    // About 2300 after 5465 wins, then 0.01 for each of the rest: on paper 21477081.82. The
    // expected value is about 21477082.35, because the rounding of some two thousand million
    // additions adds up. A plain multiplication therefore cannot replace the steps.
    QTest::newRow("averell wins: 0.01 steps") << Counters{kMax, 0, 0, 0, 0, 0, 0, 0} << 0x1.47b6da5aa2a1fp+24;
    QTest::newRow("william wins: 0.1 steps") << Counters{0, kMax, 0, 0, 0, 0, 0, 0} << 0x1.999ab07cfbe5p+27;
    QTest::newRow("1005 averell, william wins") << Counters{1005, kMax, 0, 0, 0, 0, 0, 0}
                                                << 0x1.999ab29cfbe2ep+27;
    QTest::newRow("all wins") << Counters{kMax, kMax, kMax, kMax, 0, 0, 0, 0} << 0x1.438520e4e9d92p+34;
    QTest::newRow("all losses") << Counters{0, 0, 0, 0, kMax, kMax, kMax, kMax} << -0x1.1fffffbf4p+36;
    QTest::newRow("averell wins, jack losses in tier 4") << Counters{kMax, 0, 0, 0, 0, 0, kMax, 0}
                                                         << 0x1.1eab54543ep+11;
    QTest::newRow("fractional r, joe losses far below 0") << Counters{1000, 0, 0, 0, 0, 0, 0, kMax}
                                                          << -0x1.7ffffc5e4p+33;
    QTest::newRow("fractional r, averell losses far below 0") << Counters{1000, 0, 0, 0, kMax, 0, 0, 0}
                                                              << -0x1.7fffff8928p+36;
    QTest::newRow("5000 averell, joe losses") << Counters{5000, 0, 0, 0, 0, 0, 0, kMax} << -0x1.7ffffb964p+33;
    // About 2267.65, which computeRating() rounds to the 2268 of its own table.
    QTest::newRow("everything") << Counters{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax} << 0x1.1b74ec9p+11;
}

void TestRating::computeRating()
{
    QFETCH(Counters, counters);
    QFETCH(int, rating);
    QFETCH(uint, colour);
    const TStatistics stats = record(counters);
    const TStatistics before = stats;
    // The namespace is needed: inside this class the plain name finds the test slot, which takes
    // no arguments.
    QCOMPARE(kodavci::computeRating(stats), rating);
    QCOMPARE(ratingBandColour(rating), colour);
    // Working out a rating must leave the caller's record as it was.
    QCOMPARE(stats, before);
}

void TestRating::largestCounters()
{
    QFETCH(Counters, counters);
    QFETCH(double, sum);
    // Compares the sum and not the rating, since the limits 0 and 999999 would hide a wrong value
    // in nearly all of these rows.
    QCOMPARE(exact(ratingSum(record(counters))), exact(sum));
}

void TestRating::bandColour_data()
{
    QTest::addColumn<int>("rating");
    QTest::addColumn<uint>("colour");
    // Both sides of each colour boundary, such as 499 and 500, plus values outside the range
    // computeRating() returns. The array size has to follow the number of rows: with fewer rows it
    // would be filled up with {0, 0}, which contradicts the row for 0.
    const std::array<std::pair<int, uint>, 14> rows{{
        {kMin, 0xFFFFFF}, {0, 0xFFFFFF}, {499, 0xFFFFFF}, {500, 0x33CC66}, {999, 0x33CC66}, {1000, 0x9191FF},
        {1399, 0x9191FF}, {1400, 0x50009F}, {1799, 0x50009F}, {1800, 0xFFFF00}, {2299, 0xFFFF00},
        {2300, 0xFF0000}, {999999, 0xFF0000}, {kMax, 0xFF0000},
    }};
    for (const auto &[r, c] : rows)
        QTest::addRow("%d", r) << r << c;
}

void TestRating::bandColour()
{
    QFETCH(int, rating);
    QFETCH(uint, colour);
    QCOMPARE(ratingBandColour(rating), colour);
}

// The runs taken at once must give the very same double as the steps one by one.
void TestRating::sameAsStepByStep_data()
{
    QTest::addColumn<Counters>("counters");
    const auto add = [](const Counters &c) { QTest::newRow(qPrintable(describe(c))) << c; };

    // Whole steps on a fractional r, through zero and far below it.
    add({1000, 0, 0, 0, 0, 0, 0, 300000});
    add({1000, 0, 0, 0, 1000000, 0, 0, 0});
    add({1234, 0, 7, 0, 0, 800000, 0, 0});
    // Tier 4: fractions across several binades, then losses down to the floor.
    add({1500000, 0, 0, 0, 0, 0, 0, 0});
    add({0, 1500000, 0, 0, 0, 0, 0, 0});
    add({800000, 900000, 0, 0, 0, 0, 0, 0});
    add({600000, 400000, 3, 9, 0, 0, 0, 700000});
    add({5000, 0, 100000, 100000, 400000, 0, 0, 0});
    add({465, 0, 0, 0, 0, 0, 0, 0});   // tier 3 reached exactly
    add({5465, 0, 0, 0, 0, 0, 0, 0});  // about where 0.1 steps reach 2300
    add({0, 0, 0, 0, 1000000, 1000000, 0, 0});
    add({0, 0, 0, 1000000, 0, 0, 0, 1000000});

    // A fixed seed gives the same rows on every run with one standard library. The distributions
    // are not specified bit for bit, so another library may draw other rows.
    std::mt19937 engine(20240611);
    // Out of 20 kinds, 8 give small counters, 5 medium, 3 large, 2 zero and 2 negative. Mixed
    // sizes make runs end in different tiers, and the limit of 150000 keeps the step-by-step
    // reference quick.
    std::uniform_int_distribution<int> kind(0, 19);
    for (int row = 0; row < 150; ++row) {
        Counters c{};
        for (auto &v : c) {
            const int k = kind(engine);
            if (k < 8)
                v = std::uniform_int_distribution<int>(0, 60)(engine);
            else if (k < 13)
                v = std::uniform_int_distribution<int>(0, 3000)(engine);
            else if (k < 16)
                v = std::uniform_int_distribution<int>(0, 150000)(engine);
            else if (k < 18)
                v = 0;
            else
                v = std::uniform_int_distribution<int>(-1000, -1)(engine);
        }
        add(c);
    }
}

void TestRating::sameAsStepByStep()
{
    QFETCH(Counters, counters);
    const TStatistics stats = record(counters);
    // The sum comes first: two sums that differ in the last bit mostly round to the same rating,
    // so the second comparison alone would prove little.
    QCOMPARE(exact(ratingSum(stats)), exact(test::referenceRatingSum(stats)));
    QCOMPARE(kodavci::computeRating(stats), test::referenceRating(stats));
}

void TestRating::extendedConstants()
{
    // The value is mantissa * 2^exponent. Converting the mantissa to double rounds it to 53 bits,
    // so this checks the upper bits only; the comparison with 0.1L below covers all 64.
    QCOMPARE(exact(std::ldexp(double(extendedTenth.mantissa), extendedTenth.exponent)), exact(0.1));
    QCOMPARE(exact(std::ldexp(double(extendedHundredth.mantissa), extendedHundredth.exponent)), exact(0.01));
    // The top bit must be set, which fixes the exponent as well: 0.1 lies between 2^-4 and 2^-3
    // and so has exponent -67, and 0.01 has -70.
    QVERIFY(extendedTenth.mantissa >> 63);
    QVERIFY(extendedHundredth.mantissa >> 63);
    // Stands after the checks that need no long double, so those run on every platform.
    if (!nativeLongDoubleIsExtended())
        QSKIP("long double is not the extended format here");
    QVERIFY(std::ldexp(static_cast<long double>(extendedTenth.mantissa), extendedTenth.exponent) == 0.1L);
    QVERIFY(std::ldexp(static_cast<long double>(extendedHundredth.mantissa), extendedHundredth.exponent) == 0.01L);
}

// Sums whose exact value is just past a double midpoint: the extended sum drops the excess,
// lands on the midpoint, and the second rounding goes to even.
void TestRating::extendedAddRoundsTwice_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<quint64>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<double>("expected");

    const double one = 1.0;
    const double next = std::nextafter(1.0, 2.0);
    // 2^-53 + 2^-70: half an ulp of 1 and a bit that extended precision cannot hold.
    const quint64 halfPlus = (quint64{1} << 17) + 1;
    // Rounded once, the sum would go up to next, as it lies above the midpoint. Extended precision
    // ends at 2^-63 for values near 1, so 2^-70 is lost and the tie goes to the even mantissa of
    // 1.
    QTest::newRow("1 + (half ulp + tiny) -> 1") << one << halfPlus << -70 << false << one;
    // The mantissa of next is odd, so the same tie goes up here. A version that simply cut off the
    // tie would pass the row above and fail this one.
    QTest::newRow("next + (half ulp + tiny) -> next + ulp")
        << next << halfPlus << -70 << false << std::nextafter(next, 2.0);
    QTest::newRow("-1 - (half ulp + tiny) -> -1") << -one << halfPlus << -70 << true << -one;
    // The cast matters: quint64 is unsigned long long, while std::uint64_t is unsigned long on
    // some platforms, and the value must have the type of its column.
    QTest::newRow("1853 + 0.1") << 1853.0 << quint64(extendedTenth.mantissa) << extendedTenth.exponent << false
                               << 1853.1;
    // The result must be +0.0, as exact() shows the sign of zero. The mantissa 2300 has no top bit
    // set, so the addition has to accept such steps too.
    QTest::newRow("x - x") << 2300.0 << quint64(2300) << 0 << true << 0.0;
    QTest::newRow("0 + 0.01") << 0.0 << quint64(extendedHundredth.mantissa) << extendedHundredth.exponent
                              << false << 0.01;
    QTest::newRow("-400.5 + 54") << -400.5 << quint64(54) << 0 << false << -346.5;
}

void TestRating::extendedAddRoundsTwice()
{
    QFETCH(double, r);
    QFETCH(quint64, mantissa);
    QFETCH(int, exponent);
    QFETCH(bool, negative);
    QFETCH(double, expected);
    const ExtendedValue step{mantissa, exponent, negative};
    QCOMPARE(exact(addThroughExtended(r, step)), exact(expected));
    // Where the hardware has the format, this also proves the expected values of the table.
    if (nativeLongDoubleIsExtended())
        QCOMPARE(exact(addThroughNativeLongDouble(r, step)), exact(expected));
}

// The integer version against the x87 one over values across the whole range in use.
void TestRating::extendedAddMatchesLongDouble()
{
    if (!nativeLongDoubleIsExtended())
        QSKIP("long double is not the extended format here");
    std::mt19937_64 engine(77);
    // With the mantissa below, r runs in size from 2^-17 to 2^46, well past the largest sums in
    // largestCounters_data(), which stay under 2^37.
    std::uniform_int_distribution<int> exponentOfR(-17, 45);
    std::uniform_int_distribution<int> exponentOfStep(-70, 2);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = engine();
        // The upper 53 bits of the draw plus 2^53 give a full mantissa, which ldexp scales into
        // place. Bit 0 is shifted out here, so it is free to choose the sign.
        double r = std::ldexp(double(bits >> 11) + 0x1p53, exponentOfR(engine) - 53);
        if (bits & 1)
            r = -r;
        ExtendedValue step;
        switch (i % 4) {
        case 0:
            step = extendedTenth;
            break;
        case 1:
            step = extendedHundredth;
            break;
        case 2:
            // Whole steps from -54 to 54.
            step = extendedInteger(int(engine() % 109) - 54);
            break;
        default: {
            // A full 64-bit mantissa placed near r, where both roundings matter.
            step.mantissa = engine() | (std::uint64_t{1} << 63);
            // With -63 the top bit of the step lines up with that of r, and the random part moves
            // it 0 to 11 places lower. For r = 1000, ilogb is 9 and the exponent lies between -65
            // and -54. For small r the lower limit -70, the exponent of extendedHundredth, takes
            // over.
            step.exponent = std::max(-70, std::ilogb(r) - 63 - int(engine() % 12));
            step.negative = engine() & 1;
            if (std::ilogb(r) > 55)
                continue;
        }
        }
        const double expected = addThroughNativeLongDouble(r, step);
        const double actual = addThroughExtended(r, step);
        if (exact(actual) != exact(expected))
            QFAIL(qPrintable(QStringLiteral("%1 + %2 * 2^%3: %4 instead of %5")
                                 .arg(QLatin1String(exact(r)))
                                 .arg(step.mantissa)
                                 .arg(step.exponent)
                                 .arg(QLatin1String(exact(actual)), QLatin1String(exact(expected)))));
        ++checked;
    }
    QVERIFY(checked > 150000);
}

// No application object is made, as nothing here needs an event loop. The include below it brings
// in the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_APPLESS_MAIN(TestRating)
#include "tst_rating.moc"
