/*
 * One Impl object stands behind both factory pointers, which stay valid only as long as this
 * object lives.
 */
#include "ui/runs/QtWindowFactory.h"

#include "app/ports/ProgressWindows.h"
#include "ui/runs/ProgressDlg.h"

#include <QPointer>
#include <QWidget>

class CQtWindowFactory::Impl : public IWindowFactory {
public:
    std::unique_ptr<IProgressWindow> CreateProgressWindow(int captionId) override {
        return std::make_unique<CProgressDlg>(captionId, owner.data());
    }
    QPointer<QWidget> owner;
};

CQtWindowFactory::CQtWindowFactory() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
CQtWindowFactory::~CQtWindowFactory() = default;

IWindowFactory* CQtWindowFactory::Factory() { return m_impl.get(); }
IProgressWindowFactory* CQtWindowFactory::ProgressFactory() { return m_impl.get(); }

// Affects only progress windows created afterwards; a destroyed owner reads as null.
void CQtWindowFactory::SetOwnerWindow(QWidget* owner) { m_impl->owner = owner; }
