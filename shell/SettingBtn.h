#pragma once
// The gear button: its own listeners first, then, when the running scene has a settings panel,
// the panel opens with a click. Without a panel nothing more happens, not even the click.
#include "engine/ui.h"

class SettingBtn : public engine::Button {
public:
    void Click() override;
};
