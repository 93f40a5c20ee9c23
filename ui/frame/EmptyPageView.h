// The view of the client area until the spectrum view takes its place: it
// owns the command interpreter that the command line runs lines through and
// shows an empty page.
#pragma once

#include "app/ports/UserInterface.h"

#include <QWidget>

#include <memory>

class CVarnexDoc;

class CEmptyPageView : public QWidget, public IVarnexView {
    Q_OBJECT
public:
    explicit CEmptyPageView(CVarnexDoc* document, QWidget* parent = nullptr);

    std::shared_ptr<CVarnexCommand> GetInterpreter() override { return m_interpreter; }
    CVarnexDoc* GetDocument() override { return m_document; }
    void FocusCommandInput() override;
    void SetZoom(int choice) override { m_zoomChoice = choice; }
    void RefreshPage() override { update(); }
    void UpdateView(int) override { update(); }
    void DeleteFastBitmap() override {}
    void PrintDirect() override {}
    void KillAutoUpdateTimer() override {}
    bool ExecuteCommandFile(const std::string& path) override;

    int ZoomChoice() const { return m_zoomChoice; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CVarnexDoc* m_document;
    std::shared_ptr<CVarnexCommand> m_interpreter;
    int m_zoomChoice = 5;
};
