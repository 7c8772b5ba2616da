#include "NavigationTable.h"
#include "views/AlarmForm.h"
#include "views/DMDForm.h"
#include "views/MeasuresForm.h"
#include "views/TimeEForm.h"

// One line per form: the layout id it answers to and how to make a fresh one.
void RegisterForms(CNavigationTable& table)
{
    (void)table;
    table.Register(kLayoutMeasures, [] { return std::make_unique<CMeasuresForm>(); });
    table.Register(kLayoutEnergy, [] { return std::make_unique<CTimeEForm>(); });
    table.Register(kLayoutDemand, [] { return std::make_unique<CDMDForm>(); });
    table.Register(kLayoutAlarm, [] { return std::make_unique<CAlarmForm>(); });
}
