/*
 * Checks the conversion between packed ARGB and hue, chroma and tone, and the light and dark
 * schemes built from a seed, against fixed expected colours. The conversion is tested by itself in
 * four ways: ARGB to HCT, there and back, HCT to ARGB, and tone under heavy chroma clipping. For
 * the schemes, a data function crosses the seeds with the role table, and each row carries a seed,
 * an index into that table and one expected colour. The test function uses the same index to pick
 * the field out of a freshly built scheme, so the role table is the link between the two sides.
 * The tests share nothing but constant tables, so none depends on another having run.
 */
#include "gui/theme/color_scheme.h"
#include "gui/theme/hct.h"

#include <QtTest>

// Expected colours were computed with @material/material-color-utilities 0.3.0.

namespace {

// Colours are compared through this text so that a failed QCOMPARE prints both sides as hex rather
// than as decimal integers. Equal strings mean equal colours, because every QRgb value has its own
// hex form.
QString hex(QRgb argb) {
    // Only the digits pass through toUpper, so the prefix keeps its small x: 0xFF6F43C0, not
    // 0XFF6F43C0. The number is not padded; an alpha below 0x10 would give fewer than eight
    // digits, which still compares correctly because both sides are formatted alike.
    return QStringLiteral("0x") + QString::number(argb, 16).toUpper();
}

// Pairs a row label with a way to reach one colour of a scheme, so that a single loop can visit
// the fields of ColorScheme, which C++ cannot enumerate by itself.
struct Role {
    const char *name;
    // A pointer to a data member, not to a value: it names a field without an object, so the same
    // entry reads the expected scheme in the data function and the computed scheme in the test.
    QRgb ColorScheme::*member;
};

// The 29 roles that the scheme tests compare. A colour field without an entry here is compared by
// neither scheme test, even when the expected tables below give it a value, so a new role needs a
// line here as well as values in both tables. The order is free, since both sides index this same
// array.
constexpr Role roles[] = {
    {"primary", &ColorScheme::primary},
    {"onPrimary", &ColorScheme::onPrimary},
    {"primaryContainer", &ColorScheme::primaryContainer},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    {"secondary", &ColorScheme::secondary},
    {"onSecondary", &ColorScheme::onSecondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    {"tertiary", &ColorScheme::tertiary},
    {"onTertiary", &ColorScheme::onTertiary},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    {"error", &ColorScheme::error},
    {"onError", &ColorScheme::onError},
    {"errorContainer", &ColorScheme::errorContainer},
    {"onErrorContainer", &ColorScheme::onErrorContainer},
    {"background", &ColorScheme::background},
    {"onBackground", &ColorScheme::onBackground},
    {"surface", &ColorScheme::surface},
    {"onSurface", &ColorScheme::onSurface},
    {"surfaceVariant", &ColorScheme::surfaceVariant},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    {"outline", &ColorScheme::outline},
    {"outlineVariant", &ColorScheme::outlineVariant},
    {"shadow", &ColorScheme::shadow},
    {"scrim", &ColorScheme::scrim},
    {"inverseSurface", &ColorScheme::inverseSurface},
    {"inverseOnSurface", &ColorScheme::inverseOnSurface},
    {"inversePrimary", &ColorScheme::inversePrimary},
};

// One seed with the whole scheme expected from it. The type does not say whether the scheme is
// light or dark; that depends on which table holds the entry and which data function reads it.
struct SeedScheme {
    // Becomes the first half of the row label, as in purple/primary, so it should be unique within
    // its table.
    const char *name;
    QRgb seed;
    // Filled with designated initialisers, which C++20 requires in the order the fields are
    // declared; moving a field in ColorScheme means moving it in every entry. A field left out
    // compiles without an error and takes its default, and then shows up only as a failing row.
    ColorScheme expected;
};

// Expected light schemes. The four error roles are the same in all six entries, because they do
// not follow the seed, and surface equals background in each entry. Both are quick checks when an
// entry is added or edited.
const SeedScheme seedSchemes[] = {
    // The app's own seed, with the reference library's values. Its tertiary hue, 302 + 60, wraps
    // past 360.
    {"purple",
     0xFF673AB7,
     {.primary = 0xFF6F43C0,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFFEBDDFF,
      .onPrimaryContainer = 0xFF250059,
      .secondary = 0xFF635B70,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFE9DEF8,
      .onSecondaryContainer = 0xFF1F182B,
      .tertiary = 0xFF7E525D,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFFFD9E1,
      .onTertiaryContainer = 0xFF31101B,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFFFBFF,
      .onBackground = 0xFF1D1B1E,
      .surface = 0xFFFFFBFF,
      .onSurface = 0xFF1D1B1E,
      .surfaceVariant = 0xFFE7E0EB,
      .onSurfaceVariant = 0xFF49454E,
      .outline = 0xFF7A757F,
      .outlineVariant = 0xFFCBC4CF,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF323033,
      .inverseOnSurface = 0xFFF5EFF4,
      .inversePrimary = 0xFFD3BBFF}},
    {"blue",
     0xFF4285F4,
     {.primary = 0xFF005AC1,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFFD8E2FF,
      .onPrimaryContainer = 0xFF001A41,
      .secondary = 0xFF575E71,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFDBE2F9,
      .onSecondaryContainer = 0xFF141B2C,
      .tertiary = 0xFF715573,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFFBD7FC,
      .onTertiaryContainer = 0xFF29132D,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFEFBFF,
      .onBackground = 0xFF1B1B1F,
      .surface = 0xFFFEFBFF,
      .onSurface = 0xFF1B1B1F,
      .surfaceVariant = 0xFFE1E2EC,
      .onSurfaceVariant = 0xFF44474F,
      .outline = 0xFF74777F,
      .outlineVariant = 0xFFC4C6D0,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF303033,
      .inverseOnSurface = 0xFFF2F0F4,
      .inversePrimary = 0xFFADC6FF}},
    // A seed near the error hue, with chroma well above the primary minimum of 48.
    {"red",
     0xFFB3261E,
     {.primary = 0xFFB4271F,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFFFFDAD5,
      .onPrimaryContainer = 0xFF410001,
      .secondary = 0xFF775652,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFFFDAD5,
      .onSecondaryContainer = 0xFF2C1512,
      .tertiary = 0xFF705C2E,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFFCDFA6,
      .onTertiaryContainer = 0xFF261A00,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFFFBFF,
      .onBackground = 0xFF201A19,
      .surface = 0xFFFFFBFF,
      .onSurface = 0xFF201A19,
      .surfaceVariant = 0xFFF5DDDA,
      .onSurfaceVariant = 0xFF534341,
      .outline = 0xFF857370,
      .outlineVariant = 0xFFD8C2BE,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF362F2E,
      .inverseOnSurface = 0xFFFBEEEC,
      .inversePrimary = 0xFFFFB4AA}},
    // Chroma 47.66, just under the minimum: the primary palette is raised to 48.
    {"green",
     0xFF386A20,
     {.primary = 0xFF386A1F,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFFB8F397,
      .onPrimaryContainer = 0xFF072100,
      .secondary = 0xFF55624C,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFD8E7CB,
      .onSecondaryContainer = 0xFF131F0D,
      .tertiary = 0xFF386666,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFBBEBEC,
      .onTertiaryContainer = 0xFF002020,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFDFDF6,
      .onBackground = 0xFF1A1C18,
      .surface = 0xFFFDFDF6,
      .onSurface = 0xFF1A1C18,
      .surfaceVariant = 0xFFDFE4D7,
      .onSurfaceVariant = 0xFF43483E,
      .outline = 0xFF74796D,
      .outlineVariant = 0xFFC3C8BB,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF2F312D,
      .inverseOnSurface = 0xFFF1F1EA,
      .inversePrimary = 0xFF9CD67E}},
    // sRGB grey keeps a faint cyan hue (chroma 1.9) under CAM16's partial adaptation; the
    // palettes inherit that hue.
    {"grey",
     0xFF808080,
     {.primary = 0xFF006874,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFF97F0FF,
      .onPrimaryContainer = 0xFF001F24,
      .secondary = 0xFF4A6267,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFCDE7EC,
      .onSecondaryContainer = 0xFF051F23,
      .tertiary = 0xFF525E7D,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFDAE2FF,
      .onTertiaryContainer = 0xFF0E1B37,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFAFDFD,
      .onBackground = 0xFF191C1D,
      .surface = 0xFFFAFDFD,
      .onSurface = 0xFF191C1D,
      .surfaceVariant = 0xFFDBE4E6,
      .onSurfaceVariant = 0xFF3F484A,
      .outline = 0xFF6F797A,
      .outlineVariant = 0xFFBFC8CA,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF2E3132,
      .inverseOnSurface = 0xFFEFF1F1,
      .inversePrimary = 0xFF4FD8EB}},
    // Black is the one seed with chroma exactly 0; its hue falls to 0.
    {"black",
     0xFF000000,
     {.primary = 0xFF984061,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFFFFD9E2,
      .onPrimaryContainer = 0xFF3E001D,
      .secondary = 0xFF74565F,
      .onSecondary = 0xFFFFFFFF,
      .secondaryContainer = 0xFFFFD9E2,
      .onSecondaryContainer = 0xFF2B151C,
      .tertiary = 0xFF7C5635,
      .onTertiary = 0xFFFFFFFF,
      .tertiaryContainer = 0xFFFFDCC1,
      .onTertiaryContainer = 0xFF2E1500,
      .error = 0xFFBA1A1A,
      .onError = 0xFFFFFFFF,
      .errorContainer = 0xFFFFDAD6,
      .onErrorContainer = 0xFF410002,
      .background = 0xFFFFFBFF,
      .onBackground = 0xFF201A1B,
      .surface = 0xFFFFFBFF,
      .onSurface = 0xFF201A1B,
      .surfaceVariant = 0xFFF2DDE1,
      .onSurfaceVariant = 0xFF514347,
      .outline = 0xFF837377,
      .outlineVariant = 0xFFD5C2C6,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFF352F30,
      .inverseOnSurface = 0xFFFAEEEF,
      .inversePrimary = 0xFFFFB1C8}},
};

// The dark schemes of the same seeds, from the same reference library.
const SeedScheme darkSeedSchemes[] = {
    {"purple",
     0xFF673AB7,
     {.primary = 0xFFD3BBFF,
      .onPrimary = 0xFF3F008D,
      .primaryContainer = 0xFF5727A6,
      .onPrimaryContainer = 0xFFEBDDFF,
      .secondary = 0xFFCDC2DB,
      .onSecondary = 0xFF342D40,
      .secondaryContainer = 0xFF4B4358,
      .onSecondaryContainer = 0xFFE9DEF8,
      .tertiary = 0xFFF0B7C5,
      .onTertiary = 0xFF4A2530,
      .tertiaryContainer = 0xFF643B46,
      .onTertiaryContainer = 0xFFFFD9E1,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF1D1B1E,
      .onBackground = 0xFFE6E1E6,
      .surface = 0xFF1D1B1E,
      .onSurface = 0xFFE6E1E6,
      .surfaceVariant = 0xFF49454E,
      .onSurfaceVariant = 0xFFCBC4CF,
      .outline = 0xFF948F99,
      .outlineVariant = 0xFF49454E,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFE6E1E6,
      .inverseOnSurface = 0xFF323033,
      .inversePrimary = 0xFF6F43C0}},
    {"blue",
     0xFF4285F4,
     {.primary = 0xFFADC6FF,
      .onPrimary = 0xFF002E69,
      .primaryContainer = 0xFF004494,
      .onPrimaryContainer = 0xFFD8E2FF,
      .secondary = 0xFFBFC6DC,
      .onSecondary = 0xFF293041,
      .secondaryContainer = 0xFF3F4759,
      .onSecondaryContainer = 0xFFDBE2F9,
      .tertiary = 0xFFDEBCDF,
      .onTertiary = 0xFF402843,
      .tertiaryContainer = 0xFF583E5B,
      .onTertiaryContainer = 0xFFFBD7FC,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF1B1B1F,
      .onBackground = 0xFFE3E2E6,
      .surface = 0xFF1B1B1F,
      .onSurface = 0xFFE3E2E6,
      .surfaceVariant = 0xFF44474F,
      .onSurfaceVariant = 0xFFC4C6D0,
      .outline = 0xFF8E9099,
      .outlineVariant = 0xFF44474F,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFE3E2E6,
      .inverseOnSurface = 0xFF303033,
      .inversePrimary = 0xFF005AC1}},
    {"red",
     0xFFB3261E,
     {.primary = 0xFFFFB4AA,
      .onPrimary = 0xFF690003,
      .primaryContainer = 0xFF910809,
      .onPrimaryContainer = 0xFFFFDAD5,
      .secondary = 0xFFE7BDB7,
      .onSecondary = 0xFF442926,
      .secondaryContainer = 0xFF5D3F3B,
      .onSecondaryContainer = 0xFFFFDAD5,
      .tertiary = 0xFFDFC38C,
      .onTertiary = 0xFF3E2E04,
      .tertiaryContainer = 0xFF574419,
      .onTertiaryContainer = 0xFFFCDFA6,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF201A19,
      .onBackground = 0xFFEDE0DE,
      .surface = 0xFF201A19,
      .onSurface = 0xFFEDE0DE,
      .surfaceVariant = 0xFF534341,
      .onSurfaceVariant = 0xFFD8C2BE,
      .outline = 0xFFA08C89,
      .outlineVariant = 0xFF534341,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFEDE0DE,
      .inverseOnSurface = 0xFF362F2E,
      .inversePrimary = 0xFFB4271F}},
    {"green",
     0xFF386A20,
     {.primary = 0xFF9CD67E,
      .onPrimary = 0xFF113800,
      .primaryContainer = 0xFF205107,
      .onPrimaryContainer = 0xFFB8F397,
      .secondary = 0xFFBDCBB0,
      .onSecondary = 0xFF283420,
      .secondaryContainer = 0xFF3E4A35,
      .onSecondaryContainer = 0xFFD8E7CB,
      .tertiary = 0xFFA0CFD0,
      .onTertiary = 0xFF003738,
      .tertiaryContainer = 0xFF1E4E4F,
      .onTertiaryContainer = 0xFFBBEBEC,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF1A1C18,
      .onBackground = 0xFFE3E3DC,
      .surface = 0xFF1A1C18,
      .onSurface = 0xFFE3E3DC,
      .surfaceVariant = 0xFF43483E,
      .onSurfaceVariant = 0xFFC3C8BB,
      .outline = 0xFF8D9286,
      .outlineVariant = 0xFF43483E,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFE3E3DC,
      .inverseOnSurface = 0xFF2F312D,
      .inversePrimary = 0xFF386A1F}},
    {"grey",
     0xFF808080,
     {.primary = 0xFF4FD8EB,
      .onPrimary = 0xFF00363D,
      .primaryContainer = 0xFF004F58,
      .onPrimaryContainer = 0xFF97F0FF,
      .secondary = 0xFFB1CBD0,
      .onSecondary = 0xFF1C3438,
      .secondaryContainer = 0xFF334B4F,
      .onSecondaryContainer = 0xFFCDE7EC,
      .tertiary = 0xFFBAC6EA,
      .onTertiary = 0xFF24304D,
      .tertiaryContainer = 0xFF3B4664,
      .onTertiaryContainer = 0xFFDAE2FF,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF191C1D,
      .onBackground = 0xFFE1E3E3,
      .surface = 0xFF191C1D,
      .onSurface = 0xFFE1E3E3,
      .surfaceVariant = 0xFF3F484A,
      .onSurfaceVariant = 0xFFBFC8CA,
      .outline = 0xFF899294,
      .outlineVariant = 0xFF3F484A,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFE1E3E3,
      .inverseOnSurface = 0xFF2E3132,
      .inversePrimary = 0xFF006874}},
    {"black",
     0xFF000000,
     {.primary = 0xFFFFB1C8,
      .onPrimary = 0xFF5E1133,
      .primaryContainer = 0xFF7B2949,
      .onPrimaryContainer = 0xFFFFD9E2,
      .secondary = 0xFFE3BDC6,
      .onSecondary = 0xFF422931,
      .secondaryContainer = 0xFF5A3F47,
      .onSecondaryContainer = 0xFFFFD9E2,
      .tertiary = 0xFFEFBD94,
      .onTertiary = 0xFF48290B,
      .tertiaryContainer = 0xFF623F20,
      .onTertiaryContainer = 0xFFFFDCC1,
      .error = 0xFFFFB4AB,
      .onError = 0xFF690005,
      .errorContainer = 0xFF93000A,
      .onErrorContainer = 0xFFFFB4AB,
      .background = 0xFF201A1B,
      .onBackground = 0xFFEBE0E1,
      .surface = 0xFF201A1B,
      .onSurface = 0xFFEBE0E1,
      .surfaceVariant = 0xFF514347,
      .onSurfaceVariant = 0xFFD5C2C6,
      .outline = 0xFF9E8C90,
      .outlineVariant = 0xFF514347,
      .shadow = 0xFF000000,
      .scrim = 0xFF000000,
      .inverseSurface = 0xFFEBE0E1,
      .inverseOnSurface = 0xFF352F30,
      .inversePrimary = 0xFF984061}},
};

} // namespace

// Qt Test calls the private slots in the order declared. A slot whose name ends in _data is not a
// test itself: it fills the table for the slot with the same name without the suffix, which then
// runs once per row. The two names must therefore be changed together, or the test loses its rows
// and its QFETCH calls fail.
class TestColorScheme : public QObject {
    Q_OBJECT

private slots:
    void hctOfColour_data();
    void hctOfColour();
    void roundTrip_data();
    void roundTrip();
    void solve_data();
    void solve();
    // Has no data slot, so it runs once and loops over its own inputs.
    void toneHeldAtGamutEdge();
    void lightScheme_data();
    void lightScheme();
    void darkScheme_data();
    void darkScheme();
};

// Expected values are given to two decimals, which is what sets the tolerance used in the test.
void TestColorScheme::hctOfColour_data() {
    // Columns must be added before the first row. Their names and types must match the QFETCH
    // calls, and the type of each streamed value must match its column, hence the QRgb casts and
    // 0.0 rather than 0.
    QTest::addColumn<QRgb>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");

    QTest::newRow("app seed") << QRgb(0xFF673AB7) << 302.38 << 63.15 << 36.61;
    QTest::newRow("grey is faintly cyan") << QRgb(0xFF808080) << 209.49 << 1.90 << 53.59;
    QTest::newRow("black") << QRgb(0xFF000000) << 0.0 << 0.0 << 0.0;
    // White reports the same hue as mid grey and a small chroma, not zero, so a neutral colour
    // cannot be recognised by testing its chroma for exactly 0.
    QTest::newRow("white") << QRgb(0xFFFFFFFF) << 209.49 << 2.87 << 100.0;
    QTest::newRow("sRGB blue") << QRgb(0xFF0000FF) << 282.79 << 87.23 << 32.30;
}

void TestColorScheme::hctOfColour() {
    QFETCH(QRgb, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);

    const Hct hct = Hct::fromArgb(argb);
    // Half a unit in the second decimal, so 302.38 accepts values from just above 302.375 to just
    // below 302.385. The difference is not taken around the circle: a computed hue of 359.999
    // would fail against an expected 0.0, so black has to come out at the 0 end. The message
    // prints the value computed.
    QVERIFY2(qAbs(hct.hue - hue) < 0.005, qPrintable(QString::number(hct.hue)));
    QVERIFY2(qAbs(hct.chroma - chroma) < 0.005, qPrintable(QString::number(hct.chroma)));
    QVERIFY2(qAbs(hct.tone - tone) < 0.005, qPrintable(QString::number(hct.tone)));
}

// The rows are five of the seeds, the six coloured corners of the cube, black and white, and the
// greys one step inside each of them. Those two greys, 010101 and FEFEFE, must come back as
// themselves and not be swallowed by the handling of tones 0 and 100.
void TestColorScheme::roundTrip_data() {
    QTest::addColumn<QRgb>("argb");

    // The corners of the sRGB cube sit on the gamut edge, where the solver must bisect.
    for (const QRgb argb : {0xFF673AB7u, 0xFF4285F4u, 0xFFB3261Eu, 0xFF386A20u, 0xFF808080u,
                            0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu,
                            0xFFFF00FFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF010101u, 0xFFFEFEFEu})
        QTest::newRow(qPrintable(hex(argb))) << argb;
}

// A colour taken from sRGB is in gamut by definition, so no chroma may be lost and the comparison
// can be exact, with no tolerance per channel. The intermediate HCT value is not checked here; an
// error that cancels out in both directions is caught by the tests with fixed values instead.
void TestColorScheme::roundTrip() {
    QFETCH(QRgb, argb);

    QCOMPARE(hex(Hct::fromArgb(argb).toArgb()), hex(argb));
}

// Covers the special cases at the ends of the tone and chroma ranges, hue wrapping, plain
// solutions inside the gamut, and requests whose chroma sRGB cannot show.
void TestColorScheme::solve_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("tone 0 is black") << 302.38 << 63.15 << 0.0 << QRgb(0xFF000000);
    // At tone 0 the hue and chroma must have no influence, even with a chroma far beyond what sRGB
    // can show; the row at tone 100 asks the same of white.
    QTest::newRow("tone 0 at any chroma") << 120.0 << 200.0 << 0.0 << QRgb(0xFF000000);
    QTest::newRow("tone 100 is white") << 302.38 << 63.15 << 100.0 << QRgb(0xFFFFFFFF);
    QTest::newRow("tone 100 at any chroma") << 0.0 << 200.0 << 100.0 << QRgb(0xFFFFFFFF);
    // Almost no light is left at this tone, yet chroma 48 is still asked for. The result must be
    // plain black, without a stray tint; the next row is its mirror at white.
    QTest::newRow("tone just above 0") << 120.0 << 48.0 << 0.00005 << QRgb(0xFF000000);
    QTest::newRow("tone just below 100") << 120.0 << 48.0 << 99.99995 << QRgb(0xFFFFFFFF);
    // Tone 50 is a relative luminance of about 18.4 percent, which sRGB encodes as about 119 of
    // 255, or 0x77 in each channel. The hue is given but must not matter.
    QTest::newRow("chroma 0 is grey") << 302.38 << 0.0 << 50.0 << QRgb(0xFF777777);
    QTest::newRow("negligible chroma is grey") << 302.38 << 0.00005 << 50.0 << QRgb(0xFF777777);
    QTest::newRow("in gamut") << 302.38 << 48.0 << 40.0 << QRgb(0xFF6B4EA2);
    // 662.38 - 360 = 302.38, so the colour must equal that of the row before.
    QTest::newRow("hue past 360") << 662.38 << 48.0 << 40.0 << QRgb(0xFF6B4EA2);
    // -57.62 + 360 = 302.38, the same hue again. A bare remainder in C++ keeps the minus sign, so
    // negative hues need their own row.
    QTest::newRow("negative hue") << -57.62 << 48.0 << 40.0 << QRgb(0xFF6B4EA2);
    // The result is also the secondary colour expected for the blue seed in the light table.
    QTest::newRow("low chroma") << 265.98 << 16.0 << 40.0 << QRgb(0xFF575E71);
    // The result is also the error colour of every light scheme above.
    QTest::newRow("error red") << 25.0 << 84.0 << 40.0 << QRgb(0xFFBA1A1A);
    // From here on, chroma 200 is out of reach and has to be lowered while hue and tone are kept.
    // The answer then lies on the surface of the sRGB cube, so at least one channel is 00 or FF:
    // blue is FF in this row, blue is 00 in the light one and red is 00 in the dark one.
    QTest::newRow("beyond gamut, mid tone") << 302.38 << 200.0 << 50.0 << QRgb(0xFF8E4EFF);
    QTest::newRow("beyond gamut, light") << 120.0 << 200.0 << 90.0 << QRgb(0xFFD1F100);
    QTest::newRow("beyond gamut, nearly white") << 27.0 << 200.0 << 99.0 << QRgb(0xFFFFFBFF);
    QTest::newRow("beyond gamut, dark") << 200.0 << 200.0 << 5.0 << QRgb(0xFF001415);
}

void TestColorScheme::solve() {
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    QFETCH(QRgb, expected);

    // The braces take hue, chroma and tone in that order. All three are doubles, so swapping two
    // would still compile. The hue is passed on unreduced, 662.38 included, which leaves the
    // wrapping to the code under test.
    QCOMPARE(hex(Hct{hue, chroma, tone}.toArgb()), hex(expected));
}

// However far the chroma is clipped, the tone asked for is the tone delivered, to within what
// 8-bit channels can resolve.
void TestColorScheme::toneHeldAtGamutEdge() {
    // Steps of 15 give 24 hues, and with 99 tones each that makes 2376 conversions in one test.
    for (int hue = 0; hue < 360; hue += 15) {
        // Tones 0 and 100 are left out, as there the answer is black or white whatever the chroma;
        // solve_data has rows for them.
        for (int tone = 1; tone < 100; ++tone) {
            // Goes to 8-bit ARGB and back, so the tone measured is that of the colour really
            // delivered, rounding included. The casts are needed because braces reject a narrowing
            // conversion from an int variable to double.
            const double actual =
                Hct::fromArgb(Hct{double(hue), 200.0, double(tone)}.toArgb()).tone;
            // QVERIFY2 returns from the function when it fails, so only the first bad pair is
            // reported, and the message has to name the hue and tone itself because there is no
            // row label to do so.
            QVERIFY2(qAbs(actual - tone) < 0.5,
                     qPrintable(
                         QStringLiteral("hue %1 tone %2 gave %3").arg(hue).arg(tone).arg(actual)));
        }
    }
}

// Makes one row for each pair of seed and role, 6 x 29 = 174, so that a wrong colour fails under
// its own label and does not hide the roles after it.
void TestColorScheme::lightScheme_data() {
    QTest::addColumn<QRgb>("seed");
    // Holds the index into roles rather than the member pointer, since a column needs a type known
    // to Qt's meta-type system, and int already is.
    QTest::addColumn<int>("role");
    QTest::addColumn<QRgb>("expected");

    for (const SeedScheme &s : seedSchemes) {
        for (int role = 0; role < int(std::size(roles)); ++role) {
            // The member access on roles[role] binds tighter than .*, which in turn binds tighter
            // than <<, so no parentheses are needed. For purple and role 8 the label is
            // purple/tertiary and the row holds 0xFF673AB7, 8 and 0xFF7E525D.
            QTest::addRow("%s/%s", s.name, roles[role].name)
                << s.seed << role << s.expected.*roles[role].member;
        }
    }
}

void TestColorScheme::lightScheme() {
    QFETCH(QRgb, seed);
    QFETCH(int, role);
    QFETCH(QRgb, expected);

    // Builds the whole scheme again for each row and reads one field from the temporary, which
    // lives until the end of the statement. Row purple/tertiary compares the text 0xFF7E525D on
    // both sides.
    QCOMPARE(hex(ColorScheme::light(seed).*roles[role].member), hex(expected));
}

// Same layout as the light rows, with the dark table as source. The labels are the same too, so
// only the name of the test function tells a dark failure from a light one.
void TestColorScheme::darkScheme_data() {
    QTest::addColumn<QRgb>("seed");
    QTest::addColumn<int>("role");
    QTest::addColumn<QRgb>("expected");

    // The two tables can be checked against each other: for each seed, the dark inversePrimary is
    // the light primary, 0xFF6F43C0 for purple, and the dark inverseOnSurface is the light
    // inverseSurface, 0xFF323033. In every dark entry onErrorContainer equals error, which is not
    // so in the light ones.
    for (const SeedScheme &s : darkSeedSchemes) {
        for (int role = 0; role < int(std::size(roles)); ++role) {
            QTest::addRow("%s/%s", s.name, roles[role].name)
                << s.seed << role << s.expected.*roles[role].member;
        }
    }
}

void TestColorScheme::darkScheme() {
    QFETCH(QRgb, seed);
    QFETCH(int, role);
    QFETCH(QRgb, expected);

    // Must stay paired with darkSeedSchemes; the light and dark tests differ only in this call and
    // in the table their rows come from.
    QCOMPARE(hex(ColorScheme::dark(seed).*roles[role].member), hex(expected));
}

// Generates a main function without an application object, which is enough because the tests work
// on plain numbers and need neither an event loop nor a display. The moc include has to follow the
// class, since a class with Q_OBJECT defined in a .cpp file needs its generated code compiled in
// the same file.
QTEST_APPLESS_MAIN(TestColorScheme)
#include "color_scheme_test.moc"
