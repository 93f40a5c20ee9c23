#pragma once
#include "platform/Archive.h"
#include <vector>
