#include "ui/frame/MainFrame.h"
#include <QWidget>
