/*
 * Fills the navigation table with one factory per form, each keyed by a layout id. Each factory is
 * a capture-less lambda that builds a new form on every call. That form is owned by the returned
 * unique_ptr, so every call yields a fresh form rather than a shared one.
 */
#include "NavigationTable.h"
#include "factory/RMSAdjustForm.h"
#include "settings/SetAlarmForm.h"
#include "settings/SetDeviceForm.h"
#include "settings/SetParmForm.h"
#include "views/AlarmForm.h"
#include "views/DMDForm.h"
#include "views/HarmonicForm.h"
#include "views/MeasuresForm.h"
#include "views/StatusForm.h"
#include "views/TimeEForm.h"

// One line per form: the layout id it answers to and how to make a fresh one.
void RegisterForms(CNavigationTable& table)
{
    table.Register(kLayoutSetParm, [] { return std::make_unique<CSetParmForm>(); });
    table.Register(kLayoutSetAlarm, [] { return std::make_unique<CSetAlarmForm>(); });
    table.Register(kLayoutSetDevice, [] { return std::make_unique<CSetDeviceForm>(); });
    table.Register(kLayoutMeasures, [] { return std::make_unique<CMeasuresForm>(); });
    // The energy id is paired with CTimeEForm, and the demand id with CDMDForm. The pairing is
    // made here, not derived from the names.
    table.Register(kLayoutEnergy, [] { return std::make_unique<CTimeEForm>(); });
    table.Register(kLayoutDemand, [] { return std::make_unique<CDMDForm>(); });
    table.Register(kLayoutAlarm, [] { return std::make_unique<CAlarmForm>(); });
    table.Register(kLayoutHarmonic, [] { return std::make_unique<CHarmonicForm>(); });
    table.Register(kLayoutStatus, [] { return std::make_unique<CStatusForm>(); });
    table.Register(kLayoutRmsAdjust, [] { return std::make_unique<CRMSAdjustForm>(); });
}
