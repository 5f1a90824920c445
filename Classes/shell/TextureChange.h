#pragma once
#include <string>

#include "action/action.h"

// A 0.1 s timed action that sets its target sprite's picture when it starts.
class TextureChange : public stage::IntervalAction {
public:
    static TextureChange* create(const std::string& file);

    TextureChange* clone() const override;

protected:
    explicit TextureChange(const std::string& file) : stage::IntervalAction(0.1), File_Name(file) {}
    void on_start(stage::Node* target) override;
    void on_update(float) override {}

private:
    std::string File_Name;
};
