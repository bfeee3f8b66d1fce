/*
 * Collects the figures of one level at a time by looking at the game controller after each frame.
 * Observe notices a new controller, subscribes to its result and takes a snapshot when the battle
 * starts; the listener adds victory and duration; Flush adds the coins and writes the line.
 * m_Current and m_ResultIn carry the level through these stages, and Flush writes nothing until
 * both are set.
 */
#include "app/common/LevelFiguresRecorder.h"

#include <stdexcept>

#include "crowd/Cult.h"
#include "data/CoinSystem.h"
#include "level/DiffecultyModifier.h"
#include "level/GameController.h"
#include "level/LevelLoader.h"
#include "platform/core/Application.h"

namespace zurlings {

LevelFiguresRecorder::LevelFiguresRecorder(const std::filesystem::path& file)
    : m_File(file, std::ios::trunc) {
  if (!m_File) throw std::runtime_error(file.string() + ": cannot be written");
}

void LevelFiguresRecorder::Finish() { Flush(); }

void LevelFiguresRecorder::Observe(engine::Application& app) {
  GameController* controller = GameController::Instance();
  if (controller != m_Controller.Get()) {
    // A new scene: the level before it is over, coins and all.
    Flush();
    m_Controller = controller;
    m_BattleRunning = false;
    m_ResultListener.Reset();
    if (controller)
      m_ResultListener = controller->OnGameOverObservers.Subscribe([this](bool victory) {
        // Only the first result of a level counts; a later one would overwrite its outcome and
        // time.
        if (!m_Current || m_ResultIn) return;
        m_Current->won = victory;
        const double now = engine::Application::Current().Clock().TimeSinceStart();
        m_Current->battleSeconds = static_cast<float>(now - m_BattleStartSeconds);
        m_ResultIn = true;
      });
  }
  // The first frame that finds Engage false is taken as the battle's start, once per controller.
  if (!controller || m_BattleRunning || controller->Engage) return;

  m_BattleRunning = true;
  LevelFigures figures;
  figures.levelIndex = LevelLoader::RawLevelIdx();
  // Without a player crowd the figure keeps the default LevelFigures gives it.
  if (const Cult* crowd = controller->PlayerCult()) figures.crowdAtBattleStart = static_cast<int>(crowd->Zurlings().size());
  if (const DiffecultyModifier* modifier = DiffecultyModifier::Instance())
    figures.reinforcements = modifier->ReinforcementsAdded();
  m_CoinsBeforeBattle = CoinSystem::Instance().Coins();
  m_BattleStartSeconds = app.Clock().TimeSinceStart();
  m_Current = figures;
  m_ResultIn = false;
}

void LevelFiguresRecorder::Flush() {
  if (!m_Current || !m_ResultIn) return;
  // Coins are a difference: 120 before the battle and 170 now give 50, including those granted
  // after the result came in.
  m_Current->coinsEarned = CoinSystem::Instance().Coins() - m_CoinsBeforeBattle;
  m_File << ToJsonLine(*m_Current) << '\n';
  // Flushed line by line, so finished levels are in the file even if the run dies later.
  m_File.flush();
  m_Current.reset();
  m_ResultIn = false;
}

}  // namespace zurlings
