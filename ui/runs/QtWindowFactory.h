// The core's window factory on Qt: the kernels' progress windows
// (CProgressDlg), owned by the main window, which they disable while they
// are up. The factory's interface is only declared here, so that this header
// goes with the run windows' (whose termination window and request codes
// have names of their own).
#pragma once

#include <memory>

class IProgressWindowFactory;
class IWindowFactory;
class QWidget;

class CQtWindowFactory {
public:
    CQtWindowFactory();
    ~CQtWindowFactory();
    CQtWindowFactory(const CQtWindowFactory&) = delete;
    CQtWindowFactory& operator=(const CQtWindowFactory&) = delete;

    // The factory to install (CoreServices::windowFactory).
    IWindowFactory* Factory();
    // The same, as the kernels see it.
    IProgressWindowFactory* ProgressFactory();
    void SetOwnerWindow(QWidget* owner);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
