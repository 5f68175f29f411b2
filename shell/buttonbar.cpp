/* The button bar's table and layout: buttons start at eight border units,
 * each followed by its gap; the bar is a button plus eight border units
 * tall, rounded up to an even height. */
#include "shell/buttonbar.h"

#include <string.h>

#include "core/app.h"
#include "core/prefs.h"

static const ButtonBarEntry kDefaults[BBAR_DEFAULT_COUNT] = {
    {22, 20486, 20487, 20488, 1, 0},  /* Home */
    {3, 20504, 20505, 20506, 1, 0},   /* Open URL */
    {4, 20513, 20514, 20515, 12, 0},  /* Open Local */
    {27, 20492, 20493, 20494, 1, 0},  /* Reload */
    {26, 20516, 20517, 20518, 12, 0}, /* Load Missing Images */
    {15, 20483, 20484, 20485, 1, 0},  /* Find */
    {16, 20510, 20511, 20512, 12, 0}, /* Find Again */
    {7, 20489, 20490, 20491, 1, 0},   /* Print */
    {6, 20519, 20520, 20521, 12, 0},  /* Save As */
    {24, 20498, 20499, 20500, 1, 0},  /* Hotlist */
    {25, 20495, 20496, 20497, 12, 0}, /* Add Current to Hotlist */
    {30, 20501, 20502, 20503, 1, 0},  /* Help */
    {43, 20507, 20508, 20509, 0, 0},  /* Stop */
};

/* The table the preferences point at; the layout writes its x fields. */
static ButtonBarEntry sButtons[BBAR_DEFAULT_COUNT];

void BBAR_SetDefaultButtons(void)
{
    memcpy(sButtons, kDefaults, sizeof sButtons);
    gPrefs.Show_Toolbar = 1;
    gPrefs.buttonSize = BBAR_BUTTON_SIZE;
    gPrefs.buttonCount = BBAR_DEFAULT_COUNT;
    gPrefs.buttons = sButtons;
}

int BBAR_ComputeLayout(ButtonBarEntry *entries, int count, int size, int b)
{
    int x = 8 * b;
    for (int i = 0; entries && i < count; i++) {
        entries[i].x = x;
        x += entries[i].gap * b + size;
    }
    int height = size + 8 * b;
    return (height + 1) & ~1;
}

int BBAR_Init(void)
{
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    int size = gPrefs.buttonSize ? gPrefs.buttonSize : BBAR_BUTTON_SIZE;
    ButtonBarEntry *entries = gPrefs.buttons == sButtons ? sButtons : 0;
    gApp.toolbarMetrics[1] = BBAR_ComputeLayout(entries, entries ? gPrefs.buttonCount : 0, size, b);
    return 1;
}
