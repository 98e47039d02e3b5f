/*
 * Runs the ATF1504 fit in four stages on a freshly reset chip: first placement, GOE source
 * re-placement, per-signal resources, then LAB routing. It returns as soon as a stage has recorded
 * a failure.
 */
#include "fitter/fitter.h"

#include "fitter/atf1504_fit.h"

FitResult Fitter::fitATF1504(const Netlist& netlist, const ATF1504Device& device, ATF1504Chip& chip) {
    FitResult result;
    chip.reset();
    fitter::ATF1504FitState state;

    fitter::placeATF1504Signals(netlist, device, state, result);
    if (!result.success) return result;
    fitter::placeGoeSources(netlist, device, state, result);
    if (!result.success) return result;

    fitter::fitATF1504Resources(netlist, device, chip, state, result);
    if (result.success) fitter::routeATF1504Labs(chip, result);
    return result;
}
