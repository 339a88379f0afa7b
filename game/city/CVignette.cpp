// The vignette base: start, stage choice, day step, end and dismissal.
#include "CVignette.h"

#include "CityAgent.h"
#include "CCityTileGrid.h"

CVignette::~CVignette()
{
    DeleteVignetteAgents(m_kCrowd);
    DeleteVignetteAgents(m_kProps);
    DeleteVignetteAgents(m_kWalkers);
    DeleteVignetteAgents(m_kLining);
    DeleteVignetteAgents(m_kVehicles);
}

void CVignette::DeleteVignetteAgents(std::vector<CCityAgent*>& list)
{
    // The agent leaves its planner's set in its destructor.
    for (CCityAgent* agent : list)
        delete agent;
    list.clear();
}

bool CVignette::Start()
{
    if (!CCityScene::Start())
        return false;
    if (!CanRunAtLocation())
        return false;
    ChooseSounds();
    return true;
}

void CVignette::Run()
{
    if (!m_pCity)
        return;
    if (m_bSuccess)
        RunSuccess();
    else if (!m_bMovementViolence && !m_bRegimeViolence)
        m_bSuppressed ? RunSuppressed() : RunFailure();
    else if (m_bRegimeViolence && !m_bMovementViolence)
        RunRegimeViolence();
    else if (m_bRegimeViolence)
        RunBothViolent();
    else
        RunMovementViolence();
}

void CVignette::DayStep()
{
    if (m_nDaySteps == 0 && m_pCity)
        CCityTileGrid::QueueVignette(this);
}

void CVignette::End()
{
    CCityScene::End();
    if (m_bCloseAtEnd) {
        m_bFinished = true;
        DeleteVignetteAgents(m_kCrowd);
        DeleteVignetteAgents(m_kProps);
        DeleteVignetteAgents(m_kVehicles);
    }
    DeleteVignetteAgents(m_kWalkers);
    DeleteVignetteAgents(m_kLining);
}

void CVignette::Dismiss()
{
    if (m_nDaySteps == 0) {
        m_bCloseAtEnd = true;
        return;
    }
    m_bFinished = true;
    DeleteVignetteAgents(m_kCrowd);
    DeleteVignetteAgents(m_kProps);
    DeleteVignetteAgents(m_kWalkers);
    DeleteVignetteAgents(m_kLining);
    DeleteVignetteAgents(m_kVehicles);
}

bool CVignette::CanRunAtLocation()
{
    CCitySceneRect rect;
    if (!GetLocationRect(rect))
        return false;
    m_vCentre.x = (rect.minX + rect.maxX) * 0.5f;
    m_vCentre.y = (rect.minY + rect.maxY) * 0.5f;
    return true;
}
