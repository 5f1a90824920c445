#pragma once
// Every widget in one include.
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/scroll_view.h"
#include "ui/widget.h"
