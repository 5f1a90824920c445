#pragma once
#include <cstdint>
#include <string>

#include "action/action.h"

// A timed action that plays a sound effect once when it starts and stops that effect when its time is
// up or an enclosing sequence or repeat moves on. Dropped wholesale (stop_all, scene change), it lets
// the effect play to its end.
class SoundAction : public stage::IntervalAction {
public:
    // Null when the set-up fails.
    static SoundAction* create(const std::string& file, double seconds);

    bool init(const std::string& file, double seconds);
    const std::string& getFileName() const { return File_Name; }
    // Id of the effect started last; 0 before the first start.
    uint32_t getID() const { return Effect_Id; }

    SoundAction* clone() const override;
    // A sound has no reverse: a plain copy.
    SoundAction* reverse() const;

protected:
    explicit SoundAction(double seconds) : stage::IntervalAction(seconds) {}
    void on_start(stage::Node* target) override;
    void on_update(float) override {}
    void on_stop() override;

private:
    std::string File_Name;
    uint32_t Effect_Id = 0;
};
