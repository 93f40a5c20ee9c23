// The operand dialogs of the spectrum arithmetic, smoothing, shifting,
// rotating and fit-subtraction commands: plain field forms, every field
// starting from the caller's values and range-checked at OK.
#pragma once

#include "app/ports/CommandDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

// "Mean Smooth" and "Binomial Smooth": at least 3 bins.
class CDBinSmooth : public CFieldDialog {
    Q_OBJECT
public:
    CDBinSmooth(bool binomial, BinSmoothValues& values, QWidget* parent = nullptr);
};

class CDGaussSmooth : public CFieldDialog {
    Q_OBJECT
public:
    CDGaussSmooth(GaussSmoothValues& values, QWidget* parent = nullptr);
};

class CDContourSmooth : public CFieldDialog {
    Q_OBJECT
public:
    CDContourSmooth(ContourSmoothValues& values, QWidget* parent = nullptr);
};

// "Add/Subtract/Multiply/Divide Constant".
class CDConstant : public CFieldDialog {
    Q_OBJECT
public:
    CDConstant(ArithmeticKind kind, ConstantDialogValues& values, QWidget* parent = nullptr);
};

// "Add/Subtract/Multiply/Divide Spectrum" with its line "S3 = S1 + S2".
class CDSpectrumArithmetic : public CFieldDialog {
    Q_OBJECT
public:
    CDSpectrumArithmetic(ArithmeticKind kind, SpectrumArithmeticValues& values, QWidget* parent = nullptr);
};

class CDNullSpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDNullSpectrum(NullSpectrumValues& values, QWidget* parent = nullptr);
};

class CDShiftSpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDShiftSpectrum(ShiftSpectrumValues& values, QWidget* parent = nullptr);
};

// "Multiply Funktion Q" (y = y * x ^ Q) and "Divide Function Q"
// (y = y * x ^ (1/Q)).
class CDFunctionQ : public CFieldDialog {
    Q_OBJECT
public:
    CDFunctionQ(bool divide, FunctionQValues& values, QWidget* parent = nullptr);
};

class CDSubFit : public CFieldDialog {
    Q_OBJECT
public:
    CDSubFit(SpectrumRangeValues& values, QWidget* parent = nullptr);
};

// The angle within -360 to 360; the origin is not range-checked.
class CDRotateSpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDRotateSpectrum(RotateSpectrumValues& values, QWidget* parent = nullptr);
};
