/*
 * Builds the operand forms of the arithmetic commands. Each constructor picks an object name and a
 * title, then adds its rows to CFieldDialog in the order in which they are declared here. The rows
 * are handed the fields of the caller's own values struct by reference, together with limits where
 * a command needs them. The forms compute nothing on spectra; they only collect the operands.
 */
#include "ui/dialogs/arithmetic/ArithmeticDialogs.h"

#include <limits>

namespace {

// Upper limits for fields that need only a lower one, since a range is passed as a pair.
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr int kLargestInt = std::numeric_limits<int>::max();

const char* KindWord(ArithmeticKind kind) {
    switch (kind) {
        case ArithmeticKind::Add: return "Add";
        case ArithmeticKind::Subtract: return "Subtract";
        case ArithmeticKind::Multiply: return "Multiply";
        case ArithmeticKind::Divide: return "Divide";
    }
    // Reached only by a value outside the four kinds, which then reads as Add; KindSign falls back
    // to "+" in the same way.
    return "Add";
}

const char* KindSign(ArithmeticKind kind) {
    switch (kind) {
        case ArithmeticKind::Add: return "+";
        case ArithmeticKind::Subtract: return "-";
        case ArithmeticKind::Multiply: return "*";
        case ArithmeticKind::Divide: return "/";
    }
    return "+";
}

// The class names of the Windows-era templates, one per kind, kept as the
// dialogs' object names ("CDAddConstant", "CDDivSpectrum", ...).
QString KindClass(ArithmeticKind kind, const char* what) {
    // Indexed by the numeric value of the kind, so the words must stand in the order of the
    // enumeration, and a new kind needs its word here. Unlike the switches above, the table has no
    // fallback.
    static const char* const shortWords[] = {"Add", "Sub", "Mul", "Div"};
    return QStringLiteral("CD%1%2").arg(QString::fromLatin1(shortWords[static_cast<int>(kind)]),
                                        QString::fromLatin1(what));
}

}  // namespace

// The flag changes only the object name and the title; both smoothings share the same fields and
// limits.
CDBinSmooth::CDBinSmooth(bool binomial, BinSmoothValues& values, QWidget* parent)
    : CFieldDialog(binomial ? QStringLiteral("CDBinomialSmooth") : QStringLiteral("CDMeanSmooth"),
                   binomial ? QStringLiteral("Binomial Smooth") : QStringLiteral("Mean Smooth"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
    // The two limits are all that is set here: 2 is too small, while 3 and 4 are both within the
    // range.
    AddInteger(QStringLiteral("Number Of \nBins for Smooth"), values.Bins, 3, kLargestInt);
}

CDGaussSmooth::CDGaussSmooth(GaussSmoothValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDGaussSmooth"), QStringLiteral("Gauss Smooth"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
    AddReal(QStringLiteral("Sigma Parameter"), values.Sigma, 0.0, kLargest);
}

CDContourSmooth::CDContourSmooth(ContourSmoothValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDContourSmooth"), QStringLiteral("Contour Smooth"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
    // At least one iteration; zero lies outside the range.
    AddInteger(QStringLiteral("Number Of \nItterations"), values.Iterations, 1, kLargestInt);
}

// The title takes the long word and the object name the short one: Subtract gives "Subtract
// Constant" and "CDSubConstant".
CDConstant::CDConstant(ArithmeticKind kind, ConstantDialogValues& values, QWidget* parent)
    : CFieldDialog(KindClass(kind, "Constant"), QStringLiteral("%1 Constant").arg(QString::fromLatin1(KindWord(kind))),
                   parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
    AddReal(QStringLiteral("Constant Value"), values.Constant);
}

CDSpectrumArithmetic::CDSpectrumArithmetic(ArithmeticKind kind, SpectrumArithmeticValues& values, QWidget* parent)
    : CFieldDialog(KindClass(kind, "Spectrum"), QStringLiteral("%1 Spectrum").arg(QString::fromLatin1(KindWord(kind))),
                   parent) {
    // Shows which operand comes first, which matters for Subtract and Divide: the latter reads "S3
    // = S1 / S2", so S1 is the dividend.
    AddLine(QStringLiteral("S3 = S1 %1 S2").arg(QString::fromLatin1(KindSign(kind))));
    AddInteger(QStringLiteral("S1"), values.S1);
    AddInteger(QStringLiteral("S2"), values.S2);
    AddInteger(QStringLiteral("S3"), values.S3);
}

// The four bounds are independent fields; the form sets no relation between a From and its To.
CDNullSpectrum::CDNullSpectrum(NullSpectrumValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDNullSpectrum"), QStringLiteral("Null"), parent) {
    AddInteger(QStringLiteral("Spectrum"), values.Spectrum);
    AddReal(QStringLiteral("x From"), values.XFrom);
    AddReal(QStringLiteral("x To"), values.XTo);
    AddReal(QStringLiteral("y From"), values.YFrom);
    AddReal(QStringLiteral("y To"), values.YTo);
}

CDShiftSpectrum::CDShiftSpectrum(ShiftSpectrumValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDShiftSpectrum"), QStringLiteral("Shift Spectrum"), parent) {
    AddInteger(QStringLiteral("Spectrum"), values.Spectrum);
    AddReal(QStringLiteral("x-Offset"), values.XOffset);
    AddReal(QStringLiteral("y-Offset"), values.YOffset);
}

CDFunctionQ::CDFunctionQ(bool divide, FunctionQValues& values, QWidget* parent)
    : CFieldDialog(divide ? QStringLiteral("CDDivideFunctionQ") : QStringLiteral("CDMultiplyFunctionQ"),
                   divide ? QStringLiteral("Divide Function Q") : QStringLiteral("Multiply Funktion Q"), parent) {
    // The line tells the user how Q enters. With y = 1, x = 4 and Q = 2 the multiply formula gives
    // 16, the divide formula, with its exponent 1/Q, gives 2.
    AddLine(divide ? QStringLiteral("y = y * x ^ (1/Q)") : QStringLiteral("y = y * x ^ Q"));
    AddInteger(QStringLiteral("Spectrum"), values.Spectrum);
    AddReal(QStringLiteral("Q-Value"), values.Q);
}

CDSubFit::CDSubFit(SpectrumRangeValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDSubFit"), QStringLiteral("Subtract Fit"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
}

CDRotateSpectrum::CDRotateSpectrum(RotateSpectrumValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDRotateSpectrum"), QStringLiteral("Rotate Spectrum"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum);
    AddReal(QStringLiteral("Angle of Rotation"), values.Angle, -360.0, 360.0);
    // The last argument turns the range check off, so the two zeros are mere fillers. With the
    // check on they would admit no origin but 0.
    AddReal(QStringLiteral("x origin of rotation"), values.XOrigin, 0, 0, false);
    AddReal(QStringLiteral("Y origin of rotation"), values.YOrigin, 0, 0, false);
}
