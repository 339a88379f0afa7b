function Start()
  local tail, kept = string.rep('x', 995), {}
  for i = 1, 40000 do kept[i] = string.format('%05d', i) .. tail end
end
