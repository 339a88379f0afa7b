objective_calls = 0

function Objective(n)
    objective_calls = objective_calls + 1
end

function Reward(n)
end
