/*
 * Routes the main window's events to three helpers built from the view and services; exchange_
 * keeps a reference to list_, which is declared first and so is built first.
 */
#include "app/broadcast_controller.h"

#include <utility>

namespace wl::app {

BroadcastController::BroadcastController(BroadcastView& view, Services services)
    : list_(view, services.shell),
      exchange_(view, services.socket, services.timer2, list_, std::move(services.ticks)),
      serviceMode_(view, std::move(services.settings), std::move(services.reseed), std::move(services.nextRandom)) {
  view.SetMacRowReachable(false);
}

void BroadcastController::ModifyClicked() {
  // When service mode does not take the click, the IP is changed instead.
  if (!serviceMode_.TryEnter()) {
    exchange_.ChangeIp();
  }
}

void BroadcastController::ListClicked() {
  exchange_.UserChose();
  list_.ChooseSelectedLine();
}

void BroadcastController::ModifyMacClicked() {
  serviceMode_.RandomMacStep();
  exchange_.ChangeMac();
}

}  // namespace wl::app
