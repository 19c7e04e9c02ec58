#pragma once
// The ten-button lock manager: opens levels 2 to v together when the saved "unlock" is v
// (2..10), and offers unlocklevel2..unlocklevel10 to the scene's controls. Level 1 is left as
// the scene places it.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class LOCKMANAGERSCRIPT final : public Behaviour {
  R20_COMPONENT(LOCKMANAGERSCRIPT)
 public:
  ObjectRef b1, b2, b3, b4, b5, b6, b7, b8, b9, b10;
  ObjectRef lock1, lock2, lock3, lock4, lock5, lock6, lock7, lock8, lock9, lock10;

  void on_create() override;
  void unlocklevel2() { open_up_to(2); }
  void unlocklevel3() { open_up_to(3); }
  void unlocklevel4() { open_up_to(4); }
  void unlocklevel5() { open_up_to(5); }
  void unlocklevel6() { open_up_to(6); }
  void unlocklevel7() { open_up_to(7); }
  void unlocklevel8() { open_up_to(8); }
  void unlocklevel9() { open_up_to(9); }
  void unlocklevel10() { open_up_to(10); }

 private:
  // unlocklevelN opens N-1 first, so levels 2..N open in order: button shown, lock hidden.
  void open_up_to(int n);
};

}  // namespace r20
