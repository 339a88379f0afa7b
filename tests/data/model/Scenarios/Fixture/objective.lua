-- Counts the calls the objective makes; each load starts a fresh state.
objective_calls = 0
reward_calls = 0
last_argument = nil

function Objective(n)
    objective_calls = objective_calls + 1
    last_argument = n
end

function Reward(n)
    reward_calls = reward_calls + 1
end
