// Command dialogs that record which dialog opened and answer from a plan:
// each dialog takes the next planned result (DIALOG_CANCEL when none is left)
// and, when a fill for its value type was given, lets it change the values
// first. Installs itself for its lifetime.
#pragma once

#include "app/ports/CommandDialogs.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

// Answers command dialogs from one shared queue of results, whichever dialog asks, so a test plans
// results in the order the dialogs will open. Dialogs with values pass through Answer, which first
// runs the fill registered for the value type and then lets Next log the name and take a result.
// Dialogs without values go straight to Next. The colour dialog logs its name too but draws on its
// own queue, and wait cursor calls are only counted.
class FakeCommandDialogs : public ICommandDialogs {
public:
    FakeCommandDialogs() : m_previous(SetCommandDialogs(this)) {}
    ~FakeCommandDialogs() override { SetCommandDialogs(m_previous); }
    FakeCommandDialogs(const FakeCommandDialogs&) = delete;
    FakeCommandDialogs& operator=(const FakeCommandDialogs&) = delete;

    std::vector<std::string> opened;  // dialog names in order
    std::deque<int> results;

    // Sets the values of every dialog whose values are of type T.
    template <class T>
    void OnOpen(std::function<void(T&)> fill) {
        // The wrapper hides T behind a void pointer so that fills for different types fit in one
        // map. The cast back is valid because Answer looks the entry up by the typeid of the very
        // object it passes. A second OnOpen for the same type replaces the first, and a fill stays
        // in place for later dialogs.
        m_fills[std::type_index(typeid(T))] = [fill](void* values) { fill(*static_cast<T*>(values)); };
    }

    int ConstantDialog(ArithmeticKind, ConstantDialogValues& v) override { return Answer("Constant", v); }
    int SpectrumArithmeticDialog(ArithmeticKind, SpectrumArithmeticValues& v) override {
        return Answer("SpectrumArithmetic", v);
    }
    int NullSpectrumDialog(NullSpectrumValues& v) override { return Answer("NullSpectrum", v); }
    int ShiftSpectrumDialog(ShiftSpectrumValues& v) override { return Answer("ShiftSpectrum", v); }
    int FunctionQDialog(bool, FunctionQValues& v) override { return Answer("FunctionQ", v); }
    int RotateSpectrumDialog(RotateSpectrumValues& v) override { return Answer("RotateSpectrum", v); }
    int CopySpectrumDialog(CopySpectrumDialogValues& v) override { return Answer("CopySpectrum", v); }
    int ProjectDialog(ProjectDialogValues& v) override { return Answer("Project", v); }
    int SpectrumTitleDialog(SpectrumTitleValues& v) override { return Answer("SpectrumTitle", v); }
    int AxisTextDialog(AxisTextValues& v) override { return Answer("AxisText", v); }
    int ValueDialog(ValueDialogValues& v) override { return Answer("Value", v); }
    int GridDialog(GridDialogValues& v) override { return Answer("Grid", v); }
    int BinSmoothDialog(bool, BinSmoothValues& v) override { return Answer("BinSmooth", v); }
    int GaussSmoothDialog(GaussSmoothValues& v) override { return Answer("GaussSmooth", v); }
    int ContourSmoothDialog(ContourSmoothValues& v) override { return Answer("ContourSmooth", v); }
    int SubtractFitDialog(SpectrumRangeValues& v) override { return Answer("SubtractFit", v); }
    // The value type here is plain int, so a fill given through OnOpen<int> sets the order.
    int FitPolynomDialog(int& order) override { return Answer("FitPolynom", order); }
    int SummDiffDialog(SummDiffValues& v) override { return Answer("SummDiff", v); }
    int PreferedSaveFileTypeDialog() override { return Next("PreferedSaveFileType"); }
    int ColorBarSizeDialog() override { return Next("ColorBarSize"); }
    int FileTypeRegisterDialog() override { return Next("FileTypeRegister"); }

    // Colours the colour dialog chooses in turn; Cancel when none is left.
    std::deque<COLORREF> chosenColours;
    bool ChooseColour(COLORREF& colour) override {
        opened.push_back("ChooseColour");
        // The caller's colour stays as it was on a cancel, and results is not consulted, so a
        // planned result is left for the next other dialog.
        if (chosenColours.empty()) return false;
        colour = chosenColours.front();
        chosenColours.pop_front();
        return true;
    }
    int waitCursorDepth = 0;
    // Counts every begin and never goes down, while waitCursorDepth is back at 0 once begins and
    // ends balance. Two begins and two ends leave 2 here and 0 there.
    int waitCursorShown = 0;
    void BeginWaitCursor() override {
        ++waitCursorDepth;
        ++waitCursorShown;
    }
    void EndWaitCursor() override { --waitCursorDepth; }

private:
    int Next(const char* name) {
        opened.push_back(name);
        // The name is already logged at this point, so a dialog that gets the default cancel still
        // shows up in opened.
        if (results.empty()) return DIALOG_CANCEL;
        const int r = results.front();
        results.pop_front();
        return r;
    }
    template <class T>
    int Answer(const char* name, T& values) {
        const auto it = m_fills.find(std::type_index(typeid(T)));
        // The fill runs before the result is known, so the values change even when the dialog then
        // answers DIALOG_CANCEL. This lets a test check that the caller ignores values from a
        // cancelled dialog.
        if (it != m_fills.end()) it->second(&values);
        return Next(name);
    }

    ICommandDialogs* m_previous;
    std::map<std::type_index, std::function<void(void*)>> m_fills;
};
