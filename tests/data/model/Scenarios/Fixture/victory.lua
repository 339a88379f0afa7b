-- A victory condition's script; Objective is here to show it is not called.
victory_calls = 0
reward_calls = 0
objective_calls = 0

function VictoryCondition(n)
    victory_calls = victory_calls + 1
end

function Reward(n)
    reward_calls = reward_calls + 1
end

function Objective(n)
    objective_calls = objective_calls + 1
end
