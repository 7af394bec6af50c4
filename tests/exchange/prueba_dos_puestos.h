#pragma once
// A second workstation on the year file of the interface tests: its own connection, and a clock
// whose first sleep (the retry rule waiting for a busy file) lets it finish what it holds.

#include <functional>

#include "basedatos.h"
#include "entorno.h"

class RelojConOtroPuesto : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds ms) override {
        ++esperas;
        if (alDormir) {
            alDormir();
            alDormir = nullptr;
        }
        RelojFalso::Dormir(ms);
    }
    std::function<void()> alDormir;
    int esperas = 0;
};
